// The order of a list merged by key, against an oracle of its own: what each side did to a list
// (moves, insertions, deletions) survives the merge, or the merge is refused where both sides
// moved the items they share into different orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "background/watcher/operations/list_order.h"

namespace operations_tests {
namespace {

using watcher::operations::merged_order;
using Names = std::vector<std::string>;

// The place of `name` in `list`, if it is there.
std::optional<std::size_t> place(const Names& list, const std::string& name) {
  const auto found = std::find(list.begin(), list.end(), name);
  if (found == list.end()) return std::nullopt;
  return static_cast<std::size_t>(found - list.begin());
}

bool holds(const Names& list, const std::string& name) { return place(list, name).has_value(); }

// Whether some two items `a` and `b` both hold stand in opposite orders in them.
bool disagree(const Names& a, const Names& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = i + 1; j < a.size(); ++j) {
      const auto first = place(b, a[i]);
      const auto second = place(b, a[j]);
      if (first && second && *second < *first) return true;
    }
  }
  return false;
}

// An item one side added and the other does not hold.
bool added_by_one(const Names& base, const Names& mine, const Names& theirs, const std::string& name) {
  return !holds(base, name) && holds(mine, name) != holds(theirs, name);
}

// What a side may do to the list: move an item, insert a new one (both sides draw from the same
// few new names, so some are added by both), delete one.
Names changed(const Names& base, std::mt19937& random) {
  Names list = base;
  const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (std::size_t steps = pick(4); steps > 0; --steps) {
    switch (pick(3)) {
      case 0:
        if (!list.empty()) {
          const auto from = list.begin() + static_cast<std::ptrdiff_t>(pick(list.size()));
          std::string name = std::move(*from);
          list.erase(from);
          list.insert(list.begin() + static_cast<std::ptrdiff_t>(pick(list.size() + 1)), std::move(name));
        }
        break;
      case 1: {
        std::string name = fmt::format("new{}", pick(4));
        if (!holds(list, name) && !holds(base, name)) {
          list.insert(list.begin() + static_cast<std::ptrdiff_t>(pick(list.size() + 1)), std::move(name));
        }
        break;
      }
      default:
        if (!list.empty()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick(list.size())));
        break;
    }
  }
  return list;
}

// Every way the merged order `out` may fail the three lists it was merged from.
void expect_order_kept(const Names& base, const Names& mine, const Names& theirs, const std::set<std::string>& kept,
                       const std::optional<Names>& out) {
  const bool i_moved = disagree(base, mine);
  const bool they_moved = disagree(base, theirs);
  const bool refused = i_moved && they_moved && disagree(mine, theirs);
  ASSERT_EQ(out.has_value(), !refused);
  if (!out) return;
  const Names& merged = *out;
  // Each kept item once, and nothing else.
  ASSERT_EQ(std::set<std::string>(merged.begin(), merged.end()).size(), merged.size());
  ASSERT_EQ(std::set<std::string>(merged.begin(), merged.end()), kept);
  // A side's move survives: two items it put in another order than the page's stay in its order.
  for (const Names* side : {&mine, &theirs}) {
    for (std::size_t i = 0; i < base.size(); ++i) {
      for (std::size_t j = i + 1; j < base.size(); ++j) {
        const auto first = place(merged, base[i]);
        const auto second = place(merged, base[j]);
        if (first && second && *place(*side, base[j]) < *place(*side, base[i])) {
          EXPECT_LT(*second, *first) << base[j] << " moved before " << base[i];
        }
      }
    }
  }
  // The side that moved items (the user where neither did) keeps its whole order.
  const Names& leading = they_moved && !i_moved ? theirs : mine;
  EXPECT_FALSE(disagree(leading, merged));
  // An item one side added follows the item it followed there, with only items one side added
  // between them; where it followed nothing that stays, only such items come before it.
  for (const Names* side : {&mine, &theirs}) {
    for (std::size_t i = 0; i < side->size(); ++i) {
      const std::string& name = (*side)[i];
      if (!added_by_one(base, mine, theirs, name)) continue;
      std::optional<std::size_t> after;
      for (std::size_t j = i; j > 0 && !after; --j) {
        if (kept.contains((*side)[j - 1])) after = place(merged, (*side)[j - 1]);
      }
      const std::size_t at = *place(merged, name);
      const std::size_t from = after ? *after + 1 : 0;
      EXPECT_LE(from, at) << name << " before the item it followed";
      for (std::size_t k = from; k < at; ++k) {
        EXPECT_TRUE(added_by_one(base, mine, theirs, merged[k])) << merged[k] << " between " << name
                                                                 << " and the item it followed";
      }
    }
  }
}

// What the merge keeps of the items: those both hold, and those one side added.
std::set<std::string> kept_of(const Names& base, const Names& mine, const Names& theirs) {
  std::set<std::string> kept;
  for (const Names* side : {&mine, &theirs}) {
    for (const auto& name : *side) {
      if (!holds(base, name) || (holds(mine, name) && holds(theirs, name))) kept.insert(name);
    }
  }
  return kept;
}

TEST(MergedOrder, KeepsWhatEachSideDidToRandomLists) {
  for (unsigned seed = 1; seed <= 4000; ++seed) {
    std::mt19937 random(seed);
    Names base;
    for (std::size_t n = random() % 7, i = 0; i < n; ++i) base.push_back(fmt::format("item{}", i));
    const Names mine = changed(base, random);
    const Names theirs = changed(base, random);
    const auto kept = kept_of(base, mine, theirs);
    const auto out = merged_order(base, mine, theirs, kept);
    SCOPED_TRACE(fmt::format("seed {}: base {}, mine {}, theirs {}, merged {}", seed, base, mine, theirs,
                             out ? fmt::format("{}", *out) : "refused"));
    expect_order_kept(base, mine, theirs, kept, out);
    if (HasFailure()) return;
  }
}

// Where the rule has a choice to make.
TEST(MergedOrder, PlacesAddedItemsAfterWhatTheyFollowed) {
  struct Case {
    const char* what;
    Names base, mine, theirs, merged;
  };
  const Case cases[] = {
      {"items added in a row stay in a row after the item the leading side moved",
       {"a", "b", "c"}, {"c", "a", "b"}, {"a", "x", "y", "b", "c"}, {"c", "a", "x", "y", "b"}},
      {"after the nearest earlier item that stays",
       {"a", "b", "c"}, {"c", "a"}, {"a", "b", "x", "c"}, {"c", "a", "x"}},
      {"both added after one item: the leading side's first",
       {"a", "b"}, {"b", "a", "m"}, {"a", "t", "b"}, {"b", "a", "m", "t"}},
      {"added first, behind what the leading side added first",
       {"a", "b"}, {"m", "b", "a"}, {"t", "a", "b"}, {"m", "t", "b", "a"}},
      {"one item added by both goes where the leading side put it",
       {"a", "b"}, {"a", "z", "b"}, {"b", "z", "a"}, {"b", "z", "a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto kept = kept_of(c.base, c.mine, c.theirs);
    EXPECT_EQ(merged_order(c.base, c.mine, c.theirs, kept), c.merged);
  }
}

}  // namespace
}  // namespace operations_tests
