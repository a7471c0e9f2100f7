#pragma once

// A thread whose stack size the program chooses. std::thread takes the C library's default,
// which follows `ulimit -s` and drops to 2 MiB when the limit is unlimited (glibc), whatever the
// work needs; the stack given here is address space reserved up front, its pages committed only
// as they are used. Joined when destroyed, as std::jthread is.

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace common {

class SizedThread {
 public:
  // No thread.
  SizedThread() = default;
  // Runs `body` on a new thread with a stack of `stack_bytes`. Throws std::system_error when the
  // thread cannot be started, as std::thread does. An exception that leaves `body` ends the
  // program (std::terminate), as it would on a std::thread.
  SizedThread(std::size_t stack_bytes, std::move_only_function<void()> body);
  SizedThread(SizedThread&& other) noexcept;
  // Ends the program when this one still runs a thread, as std::thread's does.
  SizedThread& operator=(SizedThread&& other) noexcept;
  SizedThread(const SizedThread&) = delete;
  SizedThread& operator=(const SizedThread&) = delete;
  ~SizedThread();

  bool joinable() const noexcept { return thread_.has_value(); }
  void join();
  // Whether the calling thread is this one.
  bool is_current() const noexcept;

 private:
  std::optional<pthread_t> thread_;
};

}  // namespace common
