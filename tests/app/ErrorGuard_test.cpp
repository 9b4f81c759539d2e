// The one error guard: what each kind of failure shows the user, and the
// clean-up a handler leaves for the failure path.
#include "app/ErrorGuard.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/AtomicFile.h"
#include "player/PlayerEngine.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

using namespace zarlo;

// Each case hands RunGuarded a handler that throws before it can set the flag after it. The flag
// still false, a false result and exactly one report show that the exception ended the handler and
// was reported once. TFileError and TElSException give their own text, and 42 is no
// std::exception, so it has a text of its own.
TEST(ErrorGuard, EachFailureReachesTheReportWithItsTextAndTheHandlerStops)
{
    struct TCase {
        std::function<void()> Throw;
        std::string Text;
    };
    const TCase cases[] = {
        {[] { TFileError::Raise(EACCES); }, "Permission denied"},
        {[] { throw TElSException(5); }, TElSException(5).what()},
        {[] { throw std::bad_alloc(); }, "Not enough memory to finish this command."},
        {[] { throw std::runtime_error("odd"); }, "odd"},
        {[] { throw 42; }, "This command failed for an unknown reason and was stopped."},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> reports;
        bool after = false;
        const bool ok = RunGuarded(
            [&] {
                c.Throw();
                after = true;
            },
            [&](const std::string& t) { reports.push_back(t); });
        EXPECT_FALSE(ok);
        EXPECT_FALSE(after);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], c.Text);
    }
    int reports = 0;
    EXPECT_TRUE(RunGuarded([] {}, [&](const std::string&) { ++reports; }));
    EXPECT_EQ(reports, 0);
}

TEST(ErrorGuard, OnFailureRunsOnlyWhenTheScopeIsLeftByAnException)
{
    std::vector<std::string> order;
    auto handler = [&](bool fail) {
        // The guard is named and stands before the throw, so leaving the scope destroys it on both
        // paths.
        const TOnFailure undo([&] { order.push_back("undo"); });
        if (fail)
            TFileError::Raise(ENOENT);
        order.push_back("done");
    };
    RunGuarded([&] { handler(false); }, [&](const std::string&) { order.push_back("report"); });
    RunGuarded([&] { handler(true); }, [&](const std::string&) { order.push_back("report"); });
    // The first run adds only "done". In the second the throw skips "done", and unwinding runs the
    // undo before RunGuarded reports.
    EXPECT_EQ(order, (std::vector<std::string>{"done", "undo", "report"}));
}
