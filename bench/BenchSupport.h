/*
 * Linux helpers that read the process's age and peak memory from the kernel and reduce a list of
 * samples to one percentile. They share no state and can be called in any order.
 */
#pragma once

// Measuring helpers shared by the benchmark programs.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// Seconds since this process was started, from the kernel's record of its start.
inline double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    // The name in field 2 may itself hold spaces or parentheses, hence the search for the last
    // ')'. Skipping fields 3 to 21 leaves field 22, the start time in clock ticks.
    for (int i = 3; i < 22 && rest >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(rest >> startTicks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec * 1e-9 - static_cast<double>(startTicks) / sysconf(_SC_CLK_TCK);
}

// Nearest rank on a sorted copy, so the caller's order is kept: 1800 samples at p 0.99 give index
// 1781. v must hold at least one sample.
inline double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

// Linux reports ru_maxrss in kilobytes.
inline double PeakRssMegabytes() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

}  // namespace bench
