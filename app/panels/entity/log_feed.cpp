/*
 * Lines pushed from any thread wait in a mutex-guarded queue until the main thread takes them, and
 * a burst of pushes posts a single drain. When a bound is passed, the oldest lines are dropped and
 * counted, and take() returns the lines with that count. close() discards what is queued, and
 * every later push is ignored.
 */
#include "app/panels/entity/log_feed.h"

#include <iterator>

#include "background/common/main_thread.h"

namespace panels::entity {

namespace {

std::size_t bytes_of(const LogLine& line) { return line.container.size() + line.line.size(); }

}  // namespace

LogFeed::LogFeed(LogBounds bounds, std::function<void()> drain) : bounds_(bounds), drain_(std::move(drain)) {}

const watcher::LogLineCallback& LogFeed::callback() {
  if (callback_) return callback_;
  std::weak_ptr<LogFeed> feed = weak_from_this();
  callback_ = std::make_shared<const std::function<void(const std::string&, const std::string&)>>(
      [feed](const std::string& container, const std::string& line) {
        if (auto alive = feed.lock()) alive->push(container, line);
      });
  return callback_;
}

void LogFeed::push(const std::string& container, const std::string& line) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    queued_.push_back(LogLine{container, line});
    queued_bytes_ += bytes_of(queued_.back());
    // A single line above the byte bound stays queued, so the newest line is never dropped: with
    // bytes = 10, one 25-byte line remains.
    while (queued_.size() > bounds_.lines || (queued_bytes_ > bounds_.bytes && queued_.size() > 1)) {
      queued_bytes_ -= bytes_of(queued_.front());
      queued_.pop_front();
      ++dropped_;
    }
    // The flag stays set until take() clears it, so pushes made before the drain runs add lines
    // but post nothing.
    if (drain_posted_) return;
    drain_posted_ = true;
  }
  // The post happens outside the lock, and the weak pointer skips the drain if the feed is gone by
  // then.
  std::weak_ptr<LogFeed> feed = weak_from_this();
  common::post([feed] {
    if (auto alive = feed.lock()) alive->drain_();
  });
}

LogFeed::Taken LogFeed::take() {
  std::lock_guard lock(mutex_);
  Taken taken{{std::make_move_iterator(queued_.begin()), std::make_move_iterator(queued_.end())}, dropped_};
  queued_.clear();
  queued_bytes_ = 0;
  dropped_ = 0;
  drain_posted_ = false;
  return taken;
}

void LogFeed::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  queued_.clear();
  queued_bytes_ = 0;
}

}  // namespace panels::entity
