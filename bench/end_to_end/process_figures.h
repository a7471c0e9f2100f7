#pragma once

// What the benchmark reads about its own process: resident memory and per-thread CPU time.

#include <chrono>
#include <cstdint>
#include <pthread.h>

namespace end_to_end {

// VmRSS and VmHWM of this process, in bytes; 0 when unreadable.
std::uint64_t resident_bytes();
std::uint64_t peak_resident_bytes();
// Returns freed heap pages to the system, so the resident figure counts what is kept.
void release_free_heap();

// CPU time the thread has used so far.
std::chrono::nanoseconds thread_cpu_time(pthread_t thread);

}  // namespace end_to_end
