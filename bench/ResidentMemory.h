#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

/// The process's resident set, in bytes, after handing freed memory back so that growth
/// shows new use.
inline double residentBytes()
{
    malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

/// Starts the peak resident set (VmHWM) over from the resident set now.
inline void resetPeakResident()
{
    if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
}

/// The peak resident set (VmHWM) since the start or the last resetPeakResident, in bytes.
inline double peakResidentBytes()
{
    double peak = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            long kib = 0;
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
                peak = double(kib) * 1024.0;
        }
        std::fclose(status);
    }
    return peak;
}
