#pragma once

// A bounded cache of laid-out texts: two generations of at most `capacity` values each. A value
// used again moves to the newer generation; when the newer one is full, the older one goes whole.
// Cheaper than a least-recently-used list and just as good for what a table paints over and over.

#include <cstddef>
#include <utility>

#include <QHash>

namespace controls::table {

template <class Key, class Value>
class GenerationCache {
 public:
  explicit GenerationCache(std::size_t capacity) : capacity_(capacity) {}

  // The value of `key`, made with `make()` when neither generation holds it.
  template <class Make>
  const Value& get(const Key& key, Make&& make) {
    if (const auto found = newer_.constFind(key); found != newer_.constEnd()) return *found;
    if (newer_.size() >= static_cast<qsizetype>(capacity_)) {
      older_ = std::move(newer_);
      newer_ = {};
    }
    if (auto found = older_.find(key); found != older_.end()) {
      Value value = std::move(*found);
      older_.erase(found);
      return *newer_.insert(key, std::move(value));
    }
    return *newer_.insert(key, std::forward<Make>(make)());
  }

 private:
  std::size_t capacity_;
  QHash<Key, Value> newer_;
  QHash<Key, Value> older_;
};

}  // namespace controls::table
