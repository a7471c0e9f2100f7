/*
 * Reads this process's memory figures from /proc/self/status as bytes, returns freed heap pages
 * through malloc_trim, and reads a thread's own CPU-time clock; the readers give zero when a
 * figure is missing.
 */
#include "process_figures.h"

#include <fstream>
#include <malloc.h>
#include <string>
#include <time.h>

namespace end_to_end {
namespace {

std::uint64_t status_kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // For "VmRSS:   12345 kB", stoull skips the spaces and stops at " kB", giving 12345 * 1024
    // bytes.
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

}  // namespace

std::uint64_t resident_bytes() { return status_kilobytes("VmRSS"); }

std::uint64_t peak_resident_bytes() { return status_kilobytes("VmHWM"); }

void release_free_heap() { malloc_trim(0); }

std::chrono::nanoseconds thread_cpu_time(pthread_t thread) {
  clockid_t clock;
  timespec time{};
  if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &time) != 0) return {};
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

}  // namespace end_to_end
