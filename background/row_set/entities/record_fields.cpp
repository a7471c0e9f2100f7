/*
 * Reads fields of a received object into the plain forms that rows keep, using two sets of
 * readers. The lenient readers (text_of, count_of, flag_of, texts_of) fall back to an empty
 * default. The decoded_* helpers and string_map_of follow the API server's decoding, where null
 * reads as "", and return nullopt for any other non-string so that the caller can refuse the whole
 * value. pod_selector_of builds on the strict readers and gives the null selector when any part
 * fails. object_reference_of keeps every reference field optional, and link_reference narrows a
 * reference to what a link cell needs.
 */
#include "background/row_set/entities/record_fields.h"

#include <map>
#include <optional>
#include <utility>

namespace row_set::entities {

std::string text_of(const kube::Value& value) { return std::string(value.string_or("")); }

std::int32_t count_of(const kube::Value& value) { return value.int32().value_or(0); }

bool flag_of(const kube::Value& value) { return value.boolean().value_or(false); }

std::vector<std::string> texts_of(const kube::Value& list) {
  std::vector<std::string> texts;
  // Non-string elements are skipped rather than failing the list: ["a", 1, "b"] gives {"a", "b"}.
  for (const auto item : list.items()) {
    if (const auto text = item.string()) texts.emplace_back(*text);
  }
  return texts;
}

std::string join(const std::vector<std::string>& texts, std::string_view separator) {
  std::string joined;
  // The separator goes only between elements: {"a", "b"} joined with ", " gives "a, b", and an
  // empty list gives "".
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) joined += separator;
    joined += texts[i];
  }
  return joined;
}

std::string flag_text(bool flag) { return flag ? "true" : "false"; }

namespace {

// A missing field and an explicit null both count as absent.
bool present(const kube::Value& value) { return value.exists() && !value.is_null(); }

// A string as the API server's decoder reads it: null is the empty string.
std::optional<std::string> decoded_text(const kube::Value& value) {
  // Absent or null gives "", not nullopt, so a map entry such as {"k": null} reads as k → "".
  if (!present(value)) return std::string();
  if (const auto text = value.string()) return std::string(*text);
  return std::nullopt;
}

std::optional<std::vector<std::string>> decoded_texts(const kube::Value& list) {
  // One non-string element fails the whole list, unlike texts_of, which skips it.
  if (!list.is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto item : list.items()) {
    auto text = decoded_text(item);
    if (!text) return std::nullopt;
    texts.push_back(std::move(*text));
  }
  return texts;
}

}  // namespace

std::optional<std::map<std::string, std::string>> string_map_of(const kube::Value& map) {
  // Only a present value that is not an object, or that has a non-string value, gives nullopt.
  if (!present(map)) return std::map<std::string, std::string>{};
  if (!map.is_object()) return std::nullopt;
  std::map<std::string, std::string> out;
  for (const auto& member : map.members()) {
    auto value = decoded_text(member.value);
    if (!value) return std::nullopt;
    out.emplace(std::string(member.key), std::move(*value));
  }
  return out;
}

entity::PodSelector pod_selector_of(const kube::Value& selector) {
  // A selector that is absent, null or not an object is the null selector.
  if (!selector.is_object()) return std::nullopt;
  entity::LabelSelector out;
  // matchLabels is assigned only when present, so an absent part stays as default-constructed in
  // `out`.
  if (const auto labels = selector["matchLabels"]; present(labels)) {
    auto map = string_map_of(labels);
    if (!map) return std::nullopt;
    out.match_labels = std::move(*map);
  }
  if (const auto expressions = selector["matchExpressions"]; present(expressions)) {
    if (!expressions.is_array()) return std::nullopt;
    std::vector<entity::LabelSelectorRequirement> requirements;
    for (const auto expression : expressions.items()) {
      if (!expression.is_object()) return std::nullopt;
      auto key = decoded_text(expression["key"]);
      auto operator_ = decoded_text(expression["operator"]);
      if (!key || !operator_) return std::nullopt;
      // The values are left default and are set only when the expression has them.
      entity::LabelSelectorRequirement requirement{std::move(*key), std::move(*operator_), {}};
      if (const auto values = expression["values"]; present(values)) {
        requirement.values = decoded_texts(values);
        // One unreadable value drops the whole selector, not just this requirement.
        if (!requirement.values) return std::nullopt;
      }
      requirements.push_back(std::move(requirement));
    }
    out.match_expressions = std::move(requirements);
  }
  return out;
}

std::string port_text(const kube::Value& port) {
  // {"port": 80, "protocol": "TCP", "name": "http"} gives "80/TCP (http)". A port without a name
  // gives "80/TCP ()", and one without a number gives "0/…".
  return std::to_string(count_of(port["port"])) + "/" + text_of(port["protocol"]) + " (" + text_of(port["name"]) + ")";
}

namespace {

// Unlike decoded_text, null and absent both give nullopt here, as does any non-string.
std::optional<std::string> optional_text(const kube::Value& value) {
  if (const auto text = value.string()) return std::string(*text);
  return std::nullopt;
}

}  // namespace

std::optional<ObjectReference> object_reference_of(const kube::Value& reference) {
  if (!reference.is_object()) return std::nullopt;
  return ObjectReference{optional_text(reference["apiVersion"]), optional_text(reference["fieldPath"]),
                         optional_text(reference["kind"]),       optional_text(reference["name"]),
                         optional_text(reference["namespace"]),  optional_text(reference["resourceVersion"]),
                         optional_text(reference["uid"])};
}

std::optional<cell_view::ObjectReference> link_reference(const std::optional<ObjectReference>& reference) {
  if (!reference) return std::nullopt;
  // Only kind, name, namespace and uid are kept; an absent reference stays absent.
  return cell_view::ObjectReference{reference->kind, reference->name, reference->namespace_, reference->uid};
}

}  // namespace row_set::entities
