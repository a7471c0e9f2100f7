#include "api_server/pod_update_validation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json.hpp>
#include <fmt/format.h>

#include "api_server/default_fields.h"
#include "api_server/json_path.h"
#include "api_server/object_validation.h"
#include "api_server/pod_defaults.h"
#include "api_server/typed_decoding.h"

namespace test_api {
namespace json = boost::json;
namespace {

constexpr std::string_view UPDATABLE_FIELDS =
    "pod updates may not change fields other than `spec.containers[*].image`,`spec.initContainers[*].image`,"
    "`spec.activeDeadlineSeconds`,`spec.tolerations` (only additions to existing tolerations),"
    "`spec.terminationGracePeriodSeconds` (allow it to be set to 1 if it was previously negative)";

const json::array& list_at(const json::object& spec, std::string_view key) {
  static const json::array none;
  const json::value* v = spec.if_contains(key);
  return v != nullptr && v->is_array() ? v->get_array() : none;
}

// A pointer field: absent and null are nil.
const json::value* set_at(const json::object& spec, std::string_view key) {
  const json::value* v = spec.if_contains(key);
  return v != nullptr && !v->is_null() ? v : nullptr;
}

std::optional<std::int64_t> integer_at(const json::object& spec, std::string_view key) {
  const json::value* v = set_at(spec, key);
  if (v == nullptr) return std::nullopt;
  boost::system::error_code ec;
  const auto number = v->to_number<std::int64_t>(ec);
  if (ec) return std::nullopt;
  return number;
}

// The field as `from` has it, on `to`.
void copy_field(json::object& to, const json::object& from, std::string_view key) {
  if (const json::value* v = from.if_contains(key)) {
    to[key] = *v;
  } else {
    to.erase(key);
  }
}

FieldError forbidden(std::string field, std::string_view detail) {
  return {std::move(field), "Forbidden: " + std::string(detail), "FieldValueForbidden"};
}

FieldError invalid(std::string field, std::string_view value, std::string_view detail) {
  return {std::move(field), fmt::format("Invalid value: {}: {}", value, detail), "FieldValueInvalid"};
}

// ValidateContainerUpdates: the same number of containers, whose images are taken from the
// written spec; false where the count differs and the validation stops.
bool same_containers(const json::object& next, const json::object& current, std::string_view list,
                     std::vector<FieldError>& errors) {
  if (list_at(next, list).size() == list_at(current, list).size()) return true;
  errors.push_back(forbidden("spec." + std::string(list), "pod updates may not add or remove containers"));
  return false;
}

// activeDeadlineSeconds may be set where it was not, or lowered to a value not below zero;
// false where a written value out of bounds stops the validation.
bool check_active_deadline(const json::object& next, const json::object& current, std::vector<FieldError>& errors) {
  const std::string field = "spec.activeDeadlineSeconds";
  const auto written = integer_at(next, "activeDeadlineSeconds");
  const auto stored = integer_at(current, "activeDeadlineSeconds");
  if (!written) {
    if (stored) errors.push_back(invalid(field, R"("null")", "must not update from a positive integer to nil value"));
    return true;
  }
  if (*written < 0 || *written > std::numeric_limits<std::int32_t>::max()) {
    errors.push_back(invalid(field, std::to_string(*written), "must be between 0 and 2147483647, inclusive"));
    return false;
  }
  if (stored && *stored < *written) {
    errors.push_back(invalid(field, std::to_string(*written), "must be less than or equal to previous value"));
    return false;
  }
  return true;
}

// validateOnlyAddedTolerations: every stored toleration is still there, its tolerationSeconds aside.
void check_tolerations(const json::object& next, const json::object& current, std::vector<FieldError>& errors) {
  const json::array& written = list_at(next, "tolerations");
  for (const json::value& old_toleration : list_at(current, "tolerations")) {
    const bool kept = std::ranges::any_of(written, [&](const json::value& toleration) {
      if (!old_toleration.is_object() || !toleration.is_object()) return old_toleration == toleration;
      json::object clone = old_toleration.get_object();
      copy_field(clone, toleration.get_object(), "tolerationSeconds");
      return json::value(std::move(clone)) == toleration;
    });
    if (!kept) {
      errors.push_back(forbidden("spec.tolerations", "existing toleration can not be modified except its tolerationSeconds"));
      return;
    }
  }
}

// validateOnlyDeletedSchedulingGates: no gate that was not there.
void check_scheduling_gates(const json::object& next, const json::object& current, std::vector<FieldError>& errors) {
  const json::array& stored = list_at(current, "schedulingGates");
  const json::array& written = list_at(next, "schedulingGates");
  for (std::size_t i = 0; i < written.size(); ++i) {
    const json::value* name = written[i].is_object() ? written[i].get_object().if_contains("name") : nullptr;
    if (name == nullptr || !name->is_string()) continue;
    const bool known = std::ranges::any_of(stored, [&](const json::value& gate) {
      return gate.is_object() && gate.get_object().if_contains("name") != nullptr && gate.get_object().at("name") == *name;
    });
    if (!known) {
      errors.push_back(forbidden(fmt::format("spec.schedulingGates[{}].name", i),
                                 fmt::format("only deletion is allowed, but found new scheduling gate '{}'",
                                             std::string_view(name->get_string()))));
    }
  }
}

// A list as Go holds it after decoding: absent, null and empty alike (Semantic.DeepEqual's view).
json::value go_list(const json::object& object, std::string_view key) {
  const json::value* v = object.if_contains(key);
  if (v == nullptr || v->is_null() || (v->is_array() && v->get_array().empty())) return nullptr;
  return *v;
}

// A NodeSelectorRequirement and a NodeSelectorTerm as field.Invalid writes the internal types'
// values: marshalled without JSON tags, Go's field names.
json::value go_requirement(const json::value& requirement) {
  if (!requirement.is_object()) return requirement;
  const json::object& r = requirement.get_object();
  return json::object{{"Key", text_at(r, {"key"})}, {"Operator", text_at(r, {"operator"})}, {"Values", go_list(r, "values")}};
}

json::value go_requirements(const json::object& term, std::string_view key) {
  json::value list = go_list(term, key);
  if (json::array* items = list.if_array()) {
    for (json::value& item : *items) item = go_requirement(item);
  }
  return list;
}

json::value go_term(const json::value& term) {
  static const json::object none;
  const json::object& t = term.is_object() ? term.get_object() : none;
  return json::object{{"MatchExpressions", go_requirements(t, "matchExpressions")},
                      {"MatchFields", go_requirements(t, "matchFields")}};
}

// The requiredDuringSchedulingIgnoredDuringExecution selector of a spec's node affinity; null
// where there is none.
const json::object* required_selector(const json::object& spec) {
  const json::value* selector = at(spec, {"affinity", "nodeAffinity", "requiredDuringSchedulingIgnoredDuringExecution"});
  return selector != nullptr ? selector->if_object() : nullptr;
}

const json::array& terms_of(const json::object* selector) {
  static const json::array none;
  return selector != nullptr ? list_at(*selector, "nodeSelectorTerms") : none;
}

// validateNodeSelectorMutation: a gated Pod's nodeSelector may gain entries, never lose or change one.
void check_node_selector(const json::object& next, const json::object& current, std::vector<FieldError>& errors) {
  const json::object* stored = object_at(current, "nodeSelector");
  const json::object* written = object_at(next, "nodeSelector");
  if (stored == nullptr) return;
  for (const auto& [key, value] : *stored) {
    const json::value* kept = written != nullptr ? written->if_contains(key) : nullptr;
    if (kept != nullptr && *kept == value) continue;
    // field.Invalid writes the map as json.Marshal does.
    const std::string text = written != nullptr ? go_json_text(*written) : "null";
    errors.push_back(invalid("spec.nodeSelector", text,
                             "only additions to spec.nodeSelector are allowed (no mutations or deletions)"));
    return;
  }
}

// validateNodeSelectorTermHasOnlyAdditions: an empty term stays empty; otherwise the stored
// requirements lead the written ones unchanged.
bool only_added_requirements(const json::value& written, const json::value& stored) {
  const json::value w = go_term(written);
  const json::value s = go_term(stored);
  const auto items = [](const json::value& term, std::string_view key) {
    const json::value& list = term.get_object().at(key);
    return list.is_array() ? list.get_array() : json::array();
  };
  const json::array stored_expressions = items(s, "MatchExpressions");
  const json::array stored_fields = items(s, "MatchFields");
  const json::array written_expressions = items(w, "MatchExpressions");
  const json::array written_fields = items(w, "MatchFields");
  if (stored_expressions.empty() && stored_fields.empty()) return written_expressions.empty() && written_fields.empty();
  const auto leads = [](const json::array& all, const json::array& first) {
    return all.size() >= first.size() && std::equal(first.begin(), first.end(), all.begin());
  };
  return leads(written_expressions, stored_expressions) && leads(written_fields, stored_fields);
}

// validateNodeAffinityMutation: where the stored node affinity requires terms, a gated Pod keeps
// their number and may only add requirements to each; preferred terms may change freely.
void check_node_affinity(const json::object& next, const json::object& current, std::vector<FieldError>& errors) {
  const json::object* stored_selector = required_selector(current);
  if (stored_selector == nullptr) return;
  const json::array& stored = terms_of(stored_selector);
  const json::array& written = terms_of(required_selector(next));
  const std::string path = "spec.affinity.nodeAffinity.requiredDuringSchedulingIgnoredDuringExecution.nodeSelectorTerms";
  if (!stored.empty() && stored.size() != written.size()) {
    json::value terms = nullptr;
    if (!written.empty()) {
      json::array shown;
      for (const json::value& term : written) shown.push_back(go_term(term));
      terms = std::move(shown);
    }
    errors.push_back(
        invalid(path, json::serialize(terms), "no additions/deletions to non-empty NodeSelectorTerms list are allowed"));
    return;
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (only_added_requirements(written[i], stored[i])) continue;
    errors.push_back(invalid(fmt::format("{}[{}]", path, i), json::serialize(go_term(written[i])),
                             "only additions are allowed (no mutations or deletions)"));
  }
}

// What ValidatePodUpdate takes from the stored spec of a gated Pod before comparing: its
// nodeSelector, and its node affinity where the written affinity holds nothing else new.
void munge_scheduling(json::object& spec, const json::object& current) {
  copy_field(spec, current, "nodeSelector");
  const json::object* stored_affinity = object_at(current, "affinity");
  const json::value* stored_node = stored_affinity != nullptr ? stored_affinity->if_contains("nodeAffinity") : nullptr;
  json::value* written = spec.if_contains("affinity");
  const bool written_affinity = written != nullptr && !written->is_null();
  if (!written_affinity) {
    if (stored_node != nullptr && !stored_node->is_null()) spec["affinity"] = json::object{{"nodeAffinity", *stored_node}};
    return;
  }
  if (!written->is_object()) return;
  json::object& affinity = written->get_object();
  const bool other = !absent(affinity, "podAffinity") || !absent(affinity, "podAntiAffinity");
  if (stored_affinity == nullptr && !other) {
    spec.erase("affinity");
    return;
  }
  if (stored_node != nullptr) {
    affinity["nodeAffinity"] = *stored_node;
  } else {
    affinity.erase("nodeAffinity");
  }
}

bool gated(const json::object& current) { return !list_at(current, "schedulingGates").empty(); }

// The written spec with what may change taken from the stored one.
json::object munged(json::object spec, const json::object& current) {
  for (const char* list : {"containers", "initContainers"}) {
    json::value* containers = spec.if_contains(list);
    if (containers == nullptr || !containers->is_array()) continue;
    const json::array& stored = list_at(current, list);
    for (std::size_t i = 0; i < containers->get_array().size() && i < stored.size(); ++i) {
      json::value& container = containers->get_array()[i];
      if (container.is_object() && stored[i].is_object()) copy_field(container.get_object(), stored[i].get_object(), "image");
    }
  }
  for (const char* key : {"activeDeadlineSeconds", "tolerations", "schedulingGates"}) copy_field(spec, current, key);
  if (gated(current)) munge_scheduling(spec, current);
  const auto stored_grace = integer_at(current, "terminationGracePeriodSeconds");
  if (stored_grace && *stored_grace < 0 && integer_at(spec, "terminationGracePeriodSeconds") == 1) {
    copy_field(spec, current, "terminationGracePeriodSeconds");
  }
  return spec;
}

// The Go name of a PodSpec field ("DnsPolicy" where Go has DNSPolicy: near enough for a diff read
// by people).
std::string go_name(std::string_view key) {
  std::string name(key);
  if (!name.empty() && name.front() >= 'a' && name.front() <= 'z') name.front() = static_cast<char>(name.front() - 'a' + 'A');
  return name;
}

// A diff of the stored spec and the written one in the shape of cmp.Diff's, which upstream sends:
// a line per field, the stored value marked "-" and the written one "+", runs of equal fields
// counted. Values are written as JSON where cmp writes Go literals; either shows every value.
std::string spec_diff(const json::object& stored, const json::object& written) {
  std::vector<std::string_view> keys;
  for (const auto& member : stored) keys.push_back(member.key());
  for (const auto& member : written) {
    if (!stored.contains(member.key())) keys.push_back(member.key());
  }
  std::string out = "  core.PodSpec{\n";
  int same = 0;
  const auto count_same = [&] {
    if (same > 0) out += fmt::format("  \t... // {} identical fields\n", same);
    same = 0;
  };
  for (const std::string_view key : keys) {
    const json::value* before = set_at(stored, key);
    const json::value* after = set_at(written, key);
    if ((before == nullptr && after == nullptr) || (before != nullptr && after != nullptr && *before == *after)) {
      ++same;
      continue;
    }
    count_same();
    const auto text = [](const json::value* v) { return v == nullptr ? std::string("nil") : json::serialize(*v); };
    out += fmt::format("- \t{}: {},\n+ \t{}: {},\n", go_name(key), text(before), go_name(key), text(after));
  }
  count_same();
  return out + "  }\n";
}

const json::object* spec_of(const json::object& pod) {
  const json::value* spec = pod.if_contains("spec");
  return spec != nullptr && spec->is_object() ? &spec->get_object() : nullptr;
}

}  // namespace

std::optional<ApiError> validate_update(const json::object& next, const json::object& current, const ResourceType& type,
                                        std::string_view name) {
  if (!type.crd.empty() || !type.group.empty() || type.kind != "Pod") return std::nullopt;
  json::object defaulted = next;
  set_pod_defaults(defaulted);
  const json::object* written = spec_of(defaulted);
  const json::object* stored = spec_of(current);
  if (written == nullptr || stored == nullptr) return std::nullopt;
  std::vector<FieldError> errors;
  for (const char* list : {"containers", "initContainers"}) {
    if (!same_containers(*written, *stored, list, errors)) return invalid_object(errors, type, name);
  }
  if (!check_active_deadline(*written, *stored, errors)) return invalid_object(errors, type, name);
  check_tolerations(*written, *stored, errors);
  check_scheduling_gates(*written, *stored, errors);
  // Since 1.30 a Pod that waits for its scheduling gates may narrow where it runs.
  if (gated(*stored)) {
    check_node_selector(*written, *stored, errors);
    check_node_affinity(*written, *stored, errors);
  }
  const json::object compared = munged(*written, *stored);
  if (compared != *stored) {
    errors.push_back(forbidden("spec", std::string(UPDATABLE_FIELDS) + "\n" + spec_diff(*stored, compared)));
  }
  if (errors.empty()) return std::nullopt;
  return invalid_object(errors, type, name);
}

}  // namespace test_api
