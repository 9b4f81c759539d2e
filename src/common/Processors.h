// How many processors this process may run on: what work split over
// threads is split by. Plain C++; no toolkit.
#pragma once

namespace zarlo {

// The processors the process may run on (its affinity mask where the
// system has one, e.g. under taskset), at least 1. A split into more
// threads than this only makes the threads wait for each other.
int UsableProcessors() noexcept;

} // namespace zarlo
