#pragma once
// The memory of the benchmark's own process, as the kernel counts it.

#include <fstream>
#include <string>

// From /proc/self/status, in MB: VmRSS now, VmHWM the peak.
inline double statusMb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

// The peak starts again from the memory in use now.
inline void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}
