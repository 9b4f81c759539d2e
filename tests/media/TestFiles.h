// File helpers of the media tests: files written from pieces (sparse where
// large) and the MP3 fixtures; the general ones come from the shared test
// support.
#pragma once

#include "support/TestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zarlo::test {

// Writes the pieces at their offsets into a file of exactly size bytes;
// everything else reads as zero and takes no disk space.
void WriteSparse(const std::string& path, int64_t size, const std::vector<std::pair<int64_t, TBytes>>& pieces);

std::string MediaFixture(const std::string& name);
std::vector<std::string> MediaFixtures(); // every *.mp3 fixture, sorted

} // namespace zarlo::test
