// Clocks of the decoder benchmarks: wall time between two points, processor
// time of this process (or of its ended children), and a wait for the
// engine's song to end.
#pragma once

#include "player/PlayerEngine.h"

#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace zarlo::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage ru{};
    ::getrusage(who, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// True once the player's song has played to its end,
// false after timeout seconds.
inline bool WaitEnded(TElPlayer& p, double timeout)
{
    const auto end = Clock::now() + std::chrono::duration<double>(timeout);
    while (Clock::now() < end) {
        if (p.PlayerMode() == esModeEnded)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace zarlo::bench
