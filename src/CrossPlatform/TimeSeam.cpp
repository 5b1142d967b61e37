/*
 * Routes every prescribed sleep through one function pointer that can be swapped atomically, so a
 * test can replace real sleeping without a lock.
 */
#include "TimeSeam.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
void RealSleep(unsigned long milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::atomic<TimeSeam::SleepFunction> g_pSleep{&RealSleep};
}

void TimeSeam::Sleep(unsigned long milliseconds)
{
    g_pSleep.load()(milliseconds);
}

TimeSeam::SleepFunction TimeSeam::SetSleepFunction(SleepFunction function)
{
    return g_pSleep.exchange(function ? function : &RealSleep);
}
