// A figure of this process from /proc/self/status ("VmRSS" in kB,
// "Threads"), for the tests and benchmarks that watch memory and threads.
#ifndef PROCESSSTATUS_H
#define PROCESSSTATUS_H

#include <cstdlib>
#include <fstream>
#include <string>

// -1 when the field is not there.
inline long ProcessStatusField(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

#endif // PROCESSSTATUS_H
