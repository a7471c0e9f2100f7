#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_api {

// A failure as the API reports it: the fields of a Status object.
struct ApiError {
  ApiError() = default;
  ApiError(int status_code, std::string status_reason, std::string text, std::string object_name = {},
           std::string object_group = {}, std::string object_kind = {})
      : code(status_code),
        reason(std::move(status_reason)),
        message(std::move(text)),
        name(std::move(object_name)),
        group(std::move(object_group)),
        kind(std::move(object_kind)) {}

  int code = 500;
  std::string reason;
  std::string message;
  std::string name;   // details.name
  std::string group;  // details.group
  std::string kind;   // details.kind (the resource's plural, as the server names it)
  std::vector<std::pair<std::string, std::string>> causes;  // (message, field)
  std::string cause_type = "FieldValueInvalid";
  std::vector<std::string> cause_types;  // each cause's own reason, where the causes differ
  int retry_after_seconds = 0;

  std::string to_json() const;

  static ApiError not_found(std::string_view group, std::string_view plural, std::string_view name);
  static ApiError already_exists(std::string_view group, std::string_view plural, std::string_view name);
  // 409 Conflict "Operation cannot be fulfilled on <resource> "<name>": <why>"; without `why`, the
  // one of a stale resourceVersion.
  static ApiError conflict(std::string_view group, std::string_view plural, std::string_view name);
  static ApiError conflict(std::string_view group, std::string_view plural, std::string_view name,
                           std::string_view why);
  // 409 Conflict of a write whose uid precondition names another object than the stored one.
  static ApiError uid_precondition_failed(std::string_view group, std::string_view plural, std::string_view name,
                                          std::string_view wanted_uid, std::string_view stored_uid);
  // 409 Conflict of a delete whose preconditions name another object or version than the stored
  // one: registry/rest BeforeDelete checks them first, naming the resource by its kind.
  static ApiError delete_uid_precondition_failed(std::string_view group, std::string_view kind, std::string_view name,
                                                 std::string_view wanted_uid, std::string_view stored_uid);
  static ApiError delete_resource_version_precondition_failed(std::string_view group, std::string_view kind,
                                                              std::string_view name, std::string_view wanted,
                                                              std::string_view stored);
  // 422 Invalid of a patch or apply that would change the stored object's uid.
  static ApiError uid_immutable(std::string_view group, std::string_view kind, std::string_view name,
                                std::string_view given_uid);
  static ApiError bad_request(std::string message);
  static ApiError invalid(std::string_view group, std::string_view kind, std::string_view name, std::string field,
                          std::string message);
  static ApiError path_not_found();
  static ApiError method_not_allowed();
  static ApiError from_status(int code);  // the answers of fault injection
};

// "pods" or "deployments.apps": how messages name a resource.
std::string qualified_resource(std::string_view group, std::string_view plural);

}  // namespace test_api
