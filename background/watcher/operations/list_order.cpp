#include "background/watcher/operations/list_order.h"

#include <string_view>
#include <unordered_map>

namespace watcher::operations {
namespace {

using Names = std::vector<std::string>;
using Positions = std::unordered_map<std::string_view, std::size_t>;

Positions positions_of(const Names& names) {
  Positions positions;
  for (std::size_t i = 0; i < names.size(); ++i) positions.emplace(names[i], i);
  return positions;
}

Names only_those_in(const Names& names, const Positions& among) {
  Names out;
  for (const auto& name : names) {
    if (among.contains(name)) out.push_back(name);
  }
  return out;
}

// Whether `a` and `b` hold the items they share in different orders.
bool reordered(const Names& a, const Names& b) {
  return only_those_in(a, positions_of(b)) != only_those_in(b, positions_of(a));
}

}  // namespace

// The leading side's order is the one the API server's strategic merge with kubectl's
// $setElementOrder keeps (apimachinery pkg/util/strategicpatch, normalizeElementOrder); kubectl
// edit leads with the user's order, here the cluster leads where only it moved items, so that
// its moves stay too. Unlike mergeSortedSlice, which puts an item only the other side holds
// before the first leading item that follows it in the other side's order, the item goes after
// the one it followed there: where the leading side moved that next item forward, upstream's
// rule would take the added item along, ahead of its predecessor.
std::optional<Names> merged_order(const Names& base, const Names& mine, const Names& theirs,
                                  const std::set<std::string>& kept) {
  const bool i_moved = reordered(base, mine);
  const bool they_moved = reordered(base, theirs);
  if (i_moved && they_moved && reordered(mine, theirs)) return std::nullopt;
  const bool cluster_leads = they_moved && !i_moved;
  const Names& leading = cluster_leads ? theirs : mine;
  const Names& other = cluster_leads ? mine : theirs;
  const Positions leading_at = positions_of(leading);
  const Positions other_at = positions_of(other);
  // The other side's additions in runs, each after the kept item both sides hold that it follows
  // there: runs[i + 1] after leading[i], runs[0] at the start. An addition that follows an
  // addition joins its run.
  std::vector<Names> runs(leading.size() + 1);
  std::size_t run = 0;
  for (const auto& name : other) {
    if (!kept.contains(name)) continue;
    if (const auto shared = leading_at.find(name); shared != leading_at.end()) {
      run = shared->second + 1;
    } else {
      runs[run].push_back(name);
    }
  }
  // A run goes after what the leading side added behind the same item, before the next item
  // both hold: where both sides added after one item, the leading side's additions come first.
  Names out;
  out.reserve(kept.size());
  const auto take = [&out](Names& names) {
    for (auto& name : names) out.push_back(std::move(name));
    names.clear();
  };
  std::size_t waiting = 0;
  for (std::size_t i = 0; i < leading.size(); ++i) {
    if (!kept.contains(leading[i])) continue;
    if (other_at.contains(leading[i])) {
      take(runs[waiting]);
      waiting = i + 1;
    }
    out.push_back(leading[i]);
  }
  take(runs[waiting]);
  return out;
}

}  // namespace watcher::operations
