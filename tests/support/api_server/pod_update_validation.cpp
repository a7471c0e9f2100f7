#include "api_server/pod_update_validation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <boost/json.hpp>
#include <fmt/format.h>

#include "api_server/object_validation.h"
#include "api_server/pod_defaults.h"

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
  const json::object compared = munged(*written, *stored);
  if (compared != *stored) {
    errors.push_back(forbidden("spec", std::string(UPDATABLE_FIELDS) + "\n" + spec_diff(*stored, compared)));
  }
  if (errors.empty()) return std::nullopt;
  return invalid_object(errors, type, name);
}

}  // namespace test_api
