#pragma once

// The logging facade. Every file that logs names its target once:
//   constexpr std::string_view LOG_TARGET = "background::watcher";
// and logs with TLOG_INFO("listed {} objects", n). The level is checked before any
// formatting, so a disabled level costs one relaxed atomic load.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "log/level.h"

namespace logging {

// Receives one finished line, without its line feed.
using Sink = std::function<void(std::string_view line)>;

struct Settings {
  LevelFilter max_level = LevelFilter::Error;
  bool colour = false;
  Sink sink;  // standard output when empty
};

// True unless NO_COLOR is set to a non-empty value.
bool colour_from_environment();

// Installs the process-wide subscriber; a second call fails, as the program has one.
std::expected<void, std::string> set_global_default(Settings settings);

// Replaces the subscriber for the lifetime of this object (tests capture lines with it).
class ScopedDefault {
 public:
  explicit ScopedDefault(Settings settings);
  ~ScopedDefault();
  ScopedDefault(const ScopedDefault&) = delete;
  ScopedDefault& operator=(const ScopedDefault&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

bool enabled(Level level) noexcept;
void write(Level level, std::string_view target, std::string_view message);

// Names the calling thread in its log lines ("main", "tirzo-worker" …).
void set_thread_name(std::string name);

// One formatted line; the facade's own formatter, exposed for its tests.
std::string format_line(std::chrono::system_clock::time_point time, Level level, std::string_view thread_name,
                        std::size_t name_width, std::uint64_t thread_id, std::string_view target,
                        std::string_view message, bool colour);

}  // namespace logging

#define TLOG_AT(level, ...)                                                     \
  do {                                                                          \
    if (::logging::enabled(level)) {                                            \
      ::logging::write(level, LOG_TARGET, ::fmt::format(__VA_ARGS__));          \
    }                                                                           \
  } while (false)

#define TLOG_ERROR(...) TLOG_AT(::logging::Level::Error, __VA_ARGS__)
#define TLOG_WARN(...) TLOG_AT(::logging::Level::Warn, __VA_ARGS__)
#define TLOG_INFO(...) TLOG_AT(::logging::Level::Info, __VA_ARGS__)
#define TLOG_DEBUG(...) TLOG_AT(::logging::Level::Debug, __VA_ARGS__)
#define TLOG_TRACE(...) TLOG_AT(::logging::Level::Trace, __VA_ARGS__)
