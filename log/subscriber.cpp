/*
 * Holds the process-wide logging subscriber, and formats and writes log lines. Installing one,
 * globally once or for a ScopedDefault's lifetime, copies its level into an atomic that enabled()
 * reads without a lock. write() copies the subscriber pointer under the mutex, formats outside it,
 * and writes under it again. Thread names widen a shared column width that only grows.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "log/log.h"

namespace logging {

namespace {

struct Subscriber {
  Settings settings;
};

// Readers of the level never lock; the line writer takes the mutex so that lines from the
// main thread and the backend workers never interleave.
std::atomic<std::uint8_t> g_max_level{0};
std::mutex g_mutex;
std::shared_ptr<Subscriber> g_subscriber;
// Set by the first set_global_default and never cleared; ScopedDefault leaves it alone.
bool g_global_installed = false;
std::atomic<std::size_t> g_name_width{0};
// Ids start at 1, one to each thread the first time it calls this_thread().
std::atomic<std::uint64_t> g_next_thread_id{1};

struct ThreadIdentity {
  std::string name;
  std::uint64_t id = g_next_thread_id.fetch_add(1, std::memory_order_relaxed);
};

ThreadIdentity& this_thread() {
  thread_local ThreadIdentity identity;
  return identity;
}

void install(std::shared_ptr<Subscriber> subscriber) {
  std::lock_guard lock(g_mutex);
  // Without a subscriber the level becomes 0, below every Level, so enabled() is false for all of
  // them.
  g_max_level.store(subscriber ? static_cast<std::uint8_t>(subscriber->settings.max_level) : 0,
                    std::memory_order_relaxed);
  g_subscriber = std::move(subscriber);
}

void write_stdout(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string_view level_colour(Level level) {
  switch (level) {
    case Level::Error: return "\x1b[31m";
    case Level::Warn: return "\x1b[33m";
    case Level::Info: return "\x1b[32m";
    case Level::Debug: return "\x1b[34m";
    case Level::Trace: return "\x1b[35m";
  }
  return "";
}

constexpr std::string_view DIM = "\x1b[2m";
constexpr std::string_view RESET = "\x1b[0m";

}  // namespace

bool colour_from_environment() {
  const char* value = std::getenv("NO_COLOR");
  return value == nullptr || *value == '\0';
}

std::expected<void, std::string> set_global_default(Settings settings) {
  {
    std::lock_guard lock(g_mutex);
    // The check and the set happen under one lock, so of two racing calls only one installs.
    if (g_global_installed) return std::unexpected(std::string("SetGlobalDefaultError { a global default was already set }"));
    g_global_installed = true;
  }
  install(std::make_shared<Subscriber>(Subscriber{std::move(settings)}));
  return {};
}

struct ScopedDefault::Saved {
  std::shared_ptr<Subscriber> previous;
};

ScopedDefault::ScopedDefault(Settings settings) : saved_(std::make_unique<Saved>()) {
  {
    std::lock_guard lock(g_mutex);
    // The shared_ptr keeps the previous subscriber alive until the destructor restores it.
    saved_->previous = g_subscriber;
  }
  install(std::make_shared<Subscriber>(Subscriber{std::move(settings)}));
}

// Restores what was current at construction, even nullptr, so nested scopes come out right only
// when they end in reverse order.
ScopedDefault::~ScopedDefault() { install(std::move(saved_->previous)); }

bool enabled(Level level) noexcept {
  return static_cast<std::uint8_t>(level) <= g_max_level.load(std::memory_order_relaxed);
}

void set_thread_name(std::string name) { this_thread().name = std::move(name); }

std::string format_line(std::chrono::system_clock::time_point time, Level level, std::string_view thread_name,
                        std::size_t name_width, std::uint64_t thread_id, std::string_view target,
                        std::string_view message, bool colour) {
  using namespace std::chrono;
  // The time is floored to microseconds and split at midnight UTC: 12:34:56.789012 one day past
  // the epoch gives 1970-01-02T12:34:56.789012Z.
  const auto micros = floor<microseconds>(time);
  const auto day = floor<days>(micros);
  const year_month_day date{day};
  const hh_mm_ss clock{micros - day};
  std::string stamp = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", static_cast<int>(date.year()),
                                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                  clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                                  clock.subseconds().count());
  std::string name;
  // A thread without a name gets no name column at all.
  if (!thread_name.empty()) name = fmt::format("{:>{}} ", thread_name, name_width);
  const std::string id = fmt::format("ThreadId({:02})", thread_id);
  if (!colour) {
    return fmt::format("{} {:>5} {}{} {}: {}", stamp, level_name(level), name, id, target, message);
  }
  return fmt::format("{}{}{} {}{:>5}{} {}{}{}{} {}{}:{} {}", DIM, stamp, RESET, level_colour(level),
                     level_name(level), RESET, DIM, name, id, RESET, DIM, target, RESET, message);
}

void write(Level level, std::string_view target, std::string_view message) {
  std::shared_ptr<Subscriber> subscriber;
  {
    std::lock_guard lock(g_mutex);
    // The copy keeps this subscriber alive while the line is formatted, even if another thread
    // installs a new one meanwhile.
    subscriber = g_subscriber;
  }
  if (!subscriber || !passes(subscriber->settings.max_level, level)) return;
  const ThreadIdentity& self = this_thread();
  std::size_t width = g_name_width.load(std::memory_order_relaxed);
  // A failed exchange reloads `width`, and the loop ends once `width` is at least this name's
  // length.
  while (self.name.size() > width && !g_name_width.compare_exchange_weak(width, self.name.size())) {
  }
  width = std::max(width, self.name.size());
  const std::string line = format_line(std::chrono::system_clock::now(), level, self.name, width, self.id, target,
                                       message, subscriber->settings.colour);
  // Taken again so that whole lines reach the sink or standard output one at a time.
  std::lock_guard lock(g_mutex);
  if (subscriber->settings.sink) {
    subscriber->settings.sink(line);
  } else {
    write_stdout(line);
  }
}

}  // namespace logging
