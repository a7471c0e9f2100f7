/*
 * Checks a decoded object for the few errors handled here and builds the 422 response when it
 * finds any. validate_object first checks the selector of apps workloads against their pod
 * template's labels. It then finds the kind's pod spec through pod_spec_path and at_path and
 * checks its containers, collecting FieldErrors in that order. invalid_object joins them into one
 * message and lists each one as a cause. Custom resources pass unchecked.
 */
#include "api_server/object_validation.h"

#include <algorithm>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "api_server/json_path.h"
#include "api_server/strict_decoding.h"

namespace test_api {
namespace json = boost::json;
namespace {

FieldError required(std::string field) { return {std::move(field), "Required value", "FieldValueRequired"}; }

// Where a kind keeps its pod spec.
std::optional<std::vector<std::string_view>> pod_spec_path(const ResourceType& type) {
  // Custom resources are never treated as pod holders, even when their kind shares a built-in
  // kind's name.
  if (!type.crd.empty()) return std::nullopt;
  const std::string_view kind = type.kind;
  if (type.group.empty() && kind == "Pod") return std::vector<std::string_view>{"spec"};
  if ((type.group.empty() && kind == "ReplicationController") ||
      (type.group == "apps" && (kind == "Deployment" || kind == "ReplicaSet" || kind == "StatefulSet" ||
                                kind == "DaemonSet")) ||
      (type.group == "batch" && kind == "Job")) {
    // Workloads whose pods come from a template; a Deployment's containers, for example, are
    // checked under "spec.template.spec".
    return std::vector<std::string_view>{"spec", "template", "spec"};
  }
  if (type.group == "batch" && kind == "CronJob") {
    return std::vector<std::string_view>{"spec", "jobTemplate", "spec", "template", "spec"};
  }
  return std::nullopt;
}

const json::value* at_path(const json::object& object, const std::vector<std::string_view>& path) {
  const json::value* node = nullptr;
  const json::object* current = &object;
  for (std::string_view key : path) {
    node = current->if_contains(key);
    // Every step must be an object. A missing step, or a pod spec that is not an object, yields
    // null and skips the container check.
    if (node == nullptr || !node->is_object()) return nullptr;
    current = &node->get_object();
  }
  return node;
}

std::string dotted(const std::vector<std::string_view>& path) {
  std::string out;
  // {"spec", "template", "spec"} gives "spec.template.spec".
  for (std::string_view key : path) out += (out.empty() ? "" : ".") + std::string(key);
  return out;
}

bool empty_text(const json::object& container, std::string_view key) {
  const json::value* v = container.if_contains(key);
  // A missing name, a null and an empty string all count as empty; other non-string values pass.
  return v == nullptr || v->is_null() || (v->is_string() && v->get_string().empty());
}

// validateContainerCommon: a name and an image, regular containers before init containers.
void check_containers(const json::object& spec, const std::string& at, std::vector<FieldError>& errors) {
  for (const char* list : {"containers", "initContainers"}) {
    const json::value* containers = spec.if_contains(list);
    if (containers == nullptr || !containers->is_array()) continue;
    for (std::size_t i = 0; i < containers->get_array().size(); ++i) {
      const json::value& container = containers->get_array()[i];
      if (!container.is_object()) continue;
      // For example, "spec.containers[1].image" for a Pod's second container; the index also
      // counts skipped non-object entries.
      const std::string path = at + "." + list + "[" + std::to_string(i) + "]";
      if (empty_text(container.get_object(), "name")) errors.push_back(required(path + ".name"));
      if (empty_text(container.get_object(), "image")) errors.push_back(required(path + ".image"));
    }
  }
}

// Go's %#v of a map[string]string, keys sorted.
std::string go_string_map(const json::value* labels) {
  // The nil map's form, used when the labels are missing or not an object. Non-string label values
  // print as empty strings.
  if (labels == nullptr || !labels->is_object()) return "map[string]string(nil)";
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [key, value] : labels->get_object()) {
    entries.emplace_back(std::string(key), value.is_string() ? std::string(value.get_string()) : std::string());
  }
  // Sorted by key, then by value, so the message does not depend on the object's member order.
  std::ranges::sort(entries);
  std::string out = "map[string]string{";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out += (i > 0 ? ", " : "") + go_quoted(entries[i].first) + ":" + go_quoted(entries[i].second);
  }
  return out + "}";
}

enum class Selection { Matches, DoesNotMatch, Unreadable };

// metav1.LabelSelectorAsSelector and Matches on the template's labels. A selector this check
// cannot read (an operator it does not know, a value of another type) is left to no check.
Selection selects(const json::object& selector, const json::value* labels) {
  const json::object empty;
  const json::object& set = labels != nullptr && labels->is_object() ? labels->get_object() : empty;
  const auto label = [&](std::string_view key) -> const json::value* { return set.if_contains(key); };
  bool matches = true;
  // A null matchLabels is treated as absent. Each pair must equal a string label, and a mismatch
  // keeps scanning, so a later unreadable part still wins.
  if (const json::value* match_labels = selector.if_contains("matchLabels"); match_labels != nullptr && !match_labels->is_null()) {
    if (!match_labels->is_object()) return Selection::Unreadable;
    for (const auto& [key, value] : match_labels->get_object()) {
      if (!value.is_string()) return Selection::Unreadable;
      const json::value* have = label(key);
      if (have == nullptr || !have->is_string() || have->get_string() != value.get_string()) matches = false;
    }
  }
  if (const json::value* expressions = selector.if_contains("matchExpressions"); expressions != nullptr && !expressions->is_null()) {
    if (!expressions->is_array()) return Selection::Unreadable;
    for (const json::value& e : expressions->get_array()) {
      const std::string op = text_at(e, {"operator"});
      const json::value* have = label(text_at(e, {"key"}));
      const json::value* values = at(e, {"values"});
      const auto listed = [&] {
        if (have == nullptr || !have->is_string() || values == nullptr || !values->is_array()) return false;
        // In and NotIn compare the label's string with each listed value. A label that is missing
        // or not a string is never listed, so NotIn then matches.
        return std::ranges::find(values->get_array(), json::value(have->get_string())) != values->get_array().end();
      };
      if (op == "In") {
        matches = matches && listed();
      } else if (op == "NotIn") {
        matches = matches && !listed();
      } else if (op == "Exists") {
        // Exists and DoesNotExist look only at presence, whatever the label's value.
        matches = matches && have != nullptr;
      } else if (op == "DoesNotExist") {
        matches = matches && have == nullptr;
      } else {
        // Any other operator, an absent one included, makes the whole selector unreadable.
        return Selection::Unreadable;
      }
    }
  }
  return matches ? Selection::Matches : Selection::DoesNotMatch;
}

bool empty_selector(const json::object& selector) {
  const auto none = [&](std::string_view key) {
    const json::value* v = selector.if_contains(key);
    return v == nullptr || v->is_null() || (v->is_object() && v->get_object().empty()) ||
           (v->is_array() && v->get_array().empty());
  };
  // Null, absent, {} and [] all count as none, so a selector of {} selects everything.
  return none("matchLabels") && none("matchExpressions");
}

// ValidateDeploymentSpec and its kin: a selector is required (a DaemonSet's is not asked for by
// name), and one that selects must select the template's labels (ValidatePodTemplateSpecForReplicaSet).
void check_selector(const json::object& object, const ResourceType& type, std::vector<FieldError>& errors) {
  if (type.group != "apps" || !type.crd.empty()) return;
  if (type.kind != "Deployment" && type.kind != "ReplicaSet" && type.kind != "StatefulSet" && type.kind != "DaemonSet") {
    return;
  }
  const json::value* selector = at(object, {"spec", "selector"});
  const json::value* labels = at(object, {"spec", "template", "metadata", "labels"});
  // An explicit null counts as missing.
  const bool missing = selector == nullptr || selector->is_null();
  // A DaemonSet's missing selector adds no Required error, but it still gets the labels error
  // below because selection stays DoesNotMatch.
  if (missing && type.kind != "DaemonSet") errors.push_back(required("spec.selector"));
  // A selector of another JSON type gets no further error here.
  if (!missing && !selector->is_object()) return;
  // A missing selector selects nothing; an empty one everything, which is not checked further.
  Selection selection = Selection::DoesNotMatch;
  if (!missing) {
    if (empty_selector(selector->get_object())) return;
    selection = selects(selector->get_object(), labels);
  }
  // Only a missing selector, or a readable one that fails, gives the error; an Unreadable selector
  // is let through.
  if (selection != Selection::DoesNotMatch) return;
  errors.push_back({"spec.template.metadata.labels",
                    "Invalid value: " + go_string_map(labels) + ": `selector` does not match template `labels`",
                    "FieldValueInvalid"});
}

}  // namespace

std::optional<ApiError> validate_object(const json::object& object, const ResourceType& type, std::string_view name) {
  std::vector<FieldError> errors;
  check_selector(object, type, errors);
  if (const auto path = pod_spec_path(type)) {
    if (const json::value* spec = at_path(object, *path)) check_containers(spec->get_object(), dotted(*path), errors);
  }
  if (errors.empty()) return std::nullopt;
  return invalid_object(errors, type, name);
}

ApiError invalid_object(const std::vector<FieldError>& errors, const ResourceType& type, std::string_view name) {
  std::string aggregate;
  // Joins "field: body" pairs with ", ". One error gives "spec.selector: Required value"; two or
  // more are wrapped in brackets.
  for (const auto& e : errors) aggregate += (aggregate.empty() ? "" : ", ") + e.field + ": " + e.body;
  if (errors.size() > 1) aggregate = "[" + aggregate + "]";
  // Core kinds are named bare ("Pod"); others are named as kind.group ("Deployment.apps").
  const std::string qualified = type.group.empty() ? type.kind : type.kind + "." + type.group;
  ApiError error{422, "Invalid", qualified + " " + go_quoted(name) + " is invalid: " + aggregate, std::string(name),
                 type.group, type.kind};
  for (const auto& e : errors) {
    // causes and cause_types are filled together, so index i in each describes the same field
    // error.
    error.causes.emplace_back(e.body, e.field);
    error.cause_types.push_back(e.type);
  }
  return error;
}

}  // namespace test_api
