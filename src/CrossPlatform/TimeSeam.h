#ifndef TIMESEAM_H
#define TIMESEAM_H

// The one place where the program's long prescribed waits (pauses between
// exchanges, the pause before load mode, fast-mode pauses) sleep. Tests
// install a function of their own so that these waits cost no real time.
// Time-outs that wait for the line's bytes are not routed here, only waits
// that pass whatever the line does (such as the quiet wait of a discard).
namespace TimeSeam
{
typedef void (*SleepFunction)(unsigned long milliseconds);

// Sleeps for the given time through the installed function (a real sleep
// unless a test has installed another).
void Sleep(unsigned long milliseconds);

// Installs a sleep function (null restores the real one); returns the old.
SleepFunction SetSleepFunction(SleepFunction function);
}

#endif
