#pragma once

// The pod selector that workload, service and filtered pod-list values carry, and the
// label-selector text that the API server reads from it.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace entity {

// One entry of a meta/v1 LabelSelector's matchExpressions. The operator is kept as
// received ("In", "NotIn", "Exists", "DoesNotExist").
struct LabelSelectorRequirement {
  std::string key;
  std::string operator_;
  std::optional<std::vector<std::string>> values;

  bool operator==(const LabelSelectorRequirement&) const = default;
};

// meta/v1 LabelSelector. An absent map or list is not the same as an empty one.
struct LabelSelector {
  std::optional<std::map<std::string, std::string>> match_labels;
  std::optional<std::vector<LabelSelectorRequirement>> match_expressions;

  bool operator==(const LabelSelector&) const = default;
};

// A pod selector as the objects give it: nullopt is the null selector, which selects
// nothing (an empty LabelSelector selects everything).
using PodSelector = std::optional<LabelSelector>;

// A label selector no object can match: the API server has no "nothing" form, so a
// label is required both to exist and not to exist.
inline constexpr const char* SELECT_NOTHING = "tirzo.io/none,!tirzo.io/none";

// The selector in the API server's label-selector grammar: "key=value" for each label in
// ascending key order, then "key in (a,b)", "key notin (a,b)", "key" or "!key" for each
// requirement, all joined by ",". An empty selector gives "" (every object). The null
// selector, an unknown operator, a requirement whose values do not fit its operator, or a
// key or value outside the label grammar gives SELECT_NOTHING: a selector the server would
// refuse must never widen into one that selects everything.
std::string selector_text(const PodSelector& selector);

}  // namespace entity
