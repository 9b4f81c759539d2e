/*
 * Checks how a path splits into folder and name, and that the program's folder can take a file
 * name directly behind it.
 */
#include "common/Paths.h"

#include <gtest/gtest.h>

using namespace zarlo;

TEST(Paths, PathParts)
{
    EXPECT_EQ(ExtractFilePath("/a/b/c.zlb"), "/a/b/");
    EXPECT_EQ(ExtractFileName("/a/b/c.zlb"), "c.zlb");
    EXPECT_EQ(ExtractFilePath("c.zlb"), "");
    EXPECT_EQ(ExtractFileName("c.zlb"), "c.zlb");
}

TEST(Paths, ProgramFolderEndsWithASeparator)
{
    const std::string base = ProgramFolder();
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.back(), '/');
}
