/*
 * Turns a PodSelector into the API server's label-selector string. Labels are written first, in
 * map key order, as key=value; the expressions follow, and all parts are joined by commas. Every
 * key and value is checked against a small character set, so no text can add separators or
 * operators. Any rejected part turns the whole result into SELECT_NOTHING and is not simply
 * dropped.
 */
#include "background/entity/label_selector.h"

#include <algorithm>
#include <string_view>

namespace entity {
namespace {

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

// Keys are "[prefix/]name", values may be empty. Anything else could change the meaning
// of the joined text (",", "=", "!", "(", blanks …).
bool is_label_key(std::string_view key) {
  // The key is split at its first slash, so "a/b/c" gives the prefix "a" and the name "b/c", which
  // fails because '/' is not a name character.
  const auto slash = key.find('/');
  if (slash != std::string_view::npos) {
    const auto prefix = key.substr(0, slash);
    key = key.substr(slash + 1);
    if (prefix.empty() || !std::ranges::all_of(prefix, is_name_char)) return false;
  }
  return !key.empty() && std::ranges::all_of(key, is_name_char);
}

bool is_label_value(std::string_view value) { return std::ranges::all_of(value, is_name_char); }

std::string value_set(const std::vector<std::string>& values) {
  std::string text = "(";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += values[i];
  }
  text += ')';
  return text;
}

std::optional<std::string> requirement_text(const LabelSelectorRequirement& requirement) {
  if (!is_label_key(requirement.key)) return std::nullopt;
  const auto& values = requirement.values;
  // An absent list and an empty list both count as having no values, so Exists with values [] is
  // accepted and In with values [] is rejected.
  const bool has_values = values && !values->empty();
  if (has_values && !std::ranges::all_of(*values, [](const auto& value) { return is_label_value(value); })) {
    return std::nullopt;
  }
  // Key "app", operator In and values {"x","y"} give "app in (x,y)"; In with no values matches no
  // line here and ends in nullopt.
  if (requirement.operator_ == "In" && has_values) return requirement.key + " in " + value_set(*values);
  if (requirement.operator_ == "NotIn" && has_values) return requirement.key + " notin " + value_set(*values);
  if (requirement.operator_ == "Exists" && !has_values) return requirement.key;
  if (requirement.operator_ == "DoesNotExist" && !has_values) return "!" + requirement.key;
  return std::nullopt;
}

}  // namespace

std::string selector_text(const PodSelector& selector) {
  if (!selector) return SELECT_NOTHING;
  std::string text;
  const auto append = [&text](const std::string& requirement) {
    if (!text.empty()) text += ',';
    text += requirement;
  };
  if (selector->match_labels) {
    for (const auto& [key, value] : *selector->match_labels) {
      // One bad label rejects the whole selector, even after earlier parts were appended.
      if (!is_label_key(key) || !is_label_value(value)) return SELECT_NOTHING;
      append(key + "=" + value);
    }
  }
  if (selector->match_expressions) {
    for (const auto& requirement : *selector->match_expressions) {
      const auto part = requirement_text(requirement);
      if (!part) return SELECT_NOTHING;
      append(*part);
    }
  }
  return text;
}

}  // namespace entity
