#pragma once

// What the interface benchmarks read of their own memory: fields of /proc/self/status.

#include <fstream>
#include <string>

namespace bench_support {

// A field such as "VmHWM:" in KiB; 0 when unreadable.
inline long status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    long value = 0;
    if (key == field && status >> value) return value;
  }
  return 0;
}

inline long rss_kib() { return status_kib("VmRSS:"); }

}  // namespace bench_support
