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

// The rule of the API server's strategic merge of a list with kubectl's $setElementOrder
// (apimachinery pkg/util/strategicpatch, normalizeElementOrder and mergeSortedSlice): the
// leading side's items in its order, and each item only the other side holds placed before
// the first leading item that follows it in the other side's order. kubectl edit leads with
// the user's order; here the cluster leads where only it moved items, so that its moves stay too.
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
  Names led;
  for (const auto& name : leading) {
    if (kept.contains(name)) led.push_back(name);
  }
  Names placed;
  for (const auto& name : other) {
    if (kept.contains(name) && !leading_at.contains(name)) placed.push_back(name);
  }
  Names out;
  out.reserve(led.size() + placed.size());
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < placed.size() || j < led.size()) {
    bool place_first = j == led.size();
    if (!place_first && i < placed.size()) {
      const auto next = other_at.find(led[j]);
      place_first = next != other_at.end() && other_at.at(placed[i]) < next->second;
    }
    out.push_back(place_first ? placed[i++] : led[j++]);
  }
  return out;
}

}  // namespace watcher::operations
