#pragma once

// The way log lines travel from the backend's worker to a logs page. The worker only queues a
// line and, when none is queued yet, posts one drain to the main thread; it never waits for the
// main thread, however fast the pod logs. The queue keeps at most `bounds.lines` lines of at most
// `bounds.bytes` bytes of text together: when the page falls behind, the oldest queued lines go
// and are counted.
//
// A feed belongs to one stream of one page. Closing it (the page changed containers or went)
// drops what is queued and every later line, so a stopped stream never reaches the text.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "background/watcher/task.h"

namespace panels::entity {

struct LogLine {
  std::string container;  // empty for an error text or the end of the streams
  std::string line;
};

// How much a queue or a page of log text keeps: lines, and bytes of text.
struct LogBounds {
  std::size_t lines;
  std::size_t bytes;
};

class LogFeed : public std::enable_shared_from_this<LogFeed> {
 public:
  // `drain` runs on the main thread after lines were queued; it calls take().
  LogFeed(LogBounds bounds, std::function<void()> drain);

  // The callback the feed's WatchLog carries, the same one every time (a DropWatchLog names the
  // stream by it); it holds the feed weakly.
  const watcher::LogLineCallback& callback();

  // Any thread.
  void push(const std::string& container, const std::string& line);
  // Main thread: the queued lines and how many queued lines were dropped since the last take.
  struct Taken {
    std::vector<LogLine> lines;
    std::uint64_t dropped = 0;
  };
  Taken take();
  void close();

 private:
  const LogBounds bounds_;
  std::function<void()> drain_;
  watcher::LogLineCallback callback_;
  std::mutex mutex_;
  std::deque<LogLine> queued_;
  std::size_t queued_bytes_ = 0;
  std::uint64_t dropped_ = 0;
  bool drain_posted_ = false;
  bool closed_ = false;
};

}  // namespace panels::entity
