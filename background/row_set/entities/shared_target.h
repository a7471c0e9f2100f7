#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "background/row_set/link_target.h"

namespace row_set::entities {

// The link targets that many rows have in common (their namespace, their node) are made once and
// shared instead of once per row. A table is kept per thread by its user and starts over when full,
// which bounds what it keeps.
using SharedTargets = std::unordered_map<std::string, LinkTarget>;

template <class Make>
LinkTarget shared_target(SharedTargets& targets, const std::string& key, Make make) {
  constexpr std::size_t MAX_SHARED = 256;
  if (const auto found = targets.find(key); found != targets.end()) return found->second;
  if (targets.size() >= MAX_SHARED) targets.clear();
  return targets.try_emplace(key, make()).first->second;
}

}  // namespace row_set::entities
