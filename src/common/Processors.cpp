/*
 * Counts the processors in the calling thread's affinity mask, falling back to
 * hardware_concurrency, whose 0 for "unknown" becomes 1.
 */
#include "common/Processors.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace zarlo {

int UsableProcessors() noexcept
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
#endif
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

} // namespace zarlo
