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
  for (const auto item : list.items()) {
    if (const auto text = item.string()) texts.emplace_back(*text);
  }
  return texts;
}

std::string join(const std::vector<std::string>& texts, std::string_view separator) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) joined += separator;
    joined += texts[i];
  }
  return joined;
}

std::string flag_text(bool flag) { return flag ? "true" : "false"; }

entity::PodSelector pod_selector_of(const kube::Value& selector) {
  if (!selector.is_object()) return std::nullopt;
  entity::LabelSelector out;
  if (const auto labels = selector["matchLabels"]; labels.is_object()) {
    std::map<std::string, std::string> map;
    for (const auto& member : labels.members()) {
      if (const auto value = member.value.string()) map.emplace(std::string(member.key), std::string(*value));
    }
    out.match_labels = std::move(map);
  }
  if (const auto expressions = selector["matchExpressions"]; expressions.is_array()) {
    std::vector<entity::LabelSelectorRequirement> requirements;
    for (const auto expression : expressions.items()) {
      entity::LabelSelectorRequirement requirement{text_of(expression["key"]), text_of(expression["operator"]), {}};
      if (const auto values = expression["values"]; values.is_array()) requirement.values = texts_of(values);
      requirements.push_back(std::move(requirement));
    }
    out.match_expressions = std::move(requirements);
  }
  return out;
}

std::string port_text(const kube::Value& port) {
  return std::to_string(count_of(port["port"])) + "/" + text_of(port["protocol"]) + " (" + text_of(port["name"]) + ")";
}

namespace {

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
  return cell_view::ObjectReference{reference->kind, reference->name, reference->namespace_, reference->uid};
}

}  // namespace row_set::entities
