// Timing helpers of the media benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace zarlo::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The middle value of the figures of several rounds.
inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace zarlo::bench
