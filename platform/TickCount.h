#pragma once

#include <chrono>

//! Milliseconds of a steady clock, for durations (never for the time of day).
inline double TickCountMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
