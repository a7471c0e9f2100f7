/*
 * Builds the Kubernetes-style Status failures that the test API returns, and renders them as JSON.
 * Each factory fills an ApiError with a code, a reason and a message, and object errors also get
 * the name, group and kind that go into details. The precondition and uid helpers all go through
 * conflict or invalid, adding only their own wording. to_json leaves out empty details fields and
 * an empty reason. from_status turns a bare HTTP code into the answer that fault injection sends.
 */
#include "api_server/api_error.h"

#include <boost/json.hpp>

namespace test_api {
namespace json = boost::json;

// The core group is empty, so "pods" stays bare, while plural "deployments" in group "apps" gives
// "deployments.apps".
std::string qualified_resource(std::string_view group, std::string_view plural) {
  return group.empty() ? std::string(plural) : std::string(plural) + "." + std::string(group);
}

std::string ApiError::to_json() const {
  json::object details;
  if (!name.empty()) details["name"] = name;
  if (!group.empty()) details["group"] = group;
  if (!kind.empty()) details["kind"] = kind;
  if (!causes.empty()) {
    json::array list;
    for (std::size_t i = 0; i < causes.size(); ++i) {
      // cause_types may be shorter than causes, and causes past its end fall back to the shared
      // cause_type. With two causes and one entry in cause_types, the first cause uses
      // cause_types[0] and the second uses cause_type.
      const std::string& type = i < cause_types.size() ? cause_types[i] : cause_type;
      list.push_back(json::object{{"reason", type}, {"message", causes[i].first}, {"field", causes[i].second}});
    }
    details["causes"] = std::move(list);
  }
  // Only positive values are sent, so the default of 0 keeps retryAfterSeconds out of details.
  if (retry_after_seconds > 0) details["retryAfterSeconds"] = retry_after_seconds;
  json::object status{{"kind", "Status"},       {"apiVersion", "v1"}, {"metadata", json::object()},
                      {"status", "Failure"},    {"message", message}, {"reason", reason},
                      {"details", std::move(details)}, {"code", code}};
  // The reason is dropped when it is empty, as the default case of from_status leaves it, so the
  // JSON never carries an empty "reason" string.
  if (reason.empty()) status.erase("reason");
  return json::serialize(status);
}

ApiError ApiError::not_found(std::string_view group, std::string_view plural, std::string_view name) {
  return {404, "NotFound", qualified_resource(group, plural) + " \"" + std::string(name) + "\" not found",
          std::string(name), std::string(group), std::string(plural)};
}

ApiError ApiError::already_exists(std::string_view group, std::string_view plural, std::string_view name) {
  return {409, "AlreadyExists", qualified_resource(group, plural) + " \"" + std::string(name) + "\" already exists",
          std::string(name), std::string(group), std::string(plural)};
}

ApiError ApiError::conflict(std::string_view group, std::string_view plural, std::string_view name) {
  return conflict(group, plural, name,
                  "the object has been modified; please apply your changes to the latest version and try again");
}

ApiError ApiError::conflict(std::string_view group, std::string_view plural, std::string_view name,
                            std::string_view why) {
  return {409, "Conflict",
          "Operation cannot be fulfilled on " + qualified_resource(group, plural) + " \"" + std::string(name) +
              "\": " + std::string(why),
          std::string(name), std::string(group), std::string(plural)};
}

ApiError ApiError::uid_precondition_failed(std::string_view group, std::string_view plural, std::string_view name,
                                           std::string_view wanted_uid, std::string_view stored_uid) {
  return conflict(group, plural, name,
                  "Precondition failed: UID in precondition: " + std::string(wanted_uid) +
                      ", UID in object meta: " + std::string(stored_uid));
}

ApiError ApiError::delete_uid_precondition_failed(std::string_view group, std::string_view kind, std::string_view name,
                                                  std::string_view wanted_uid, std::string_view stored_uid) {
  // The kind is passed where conflict expects a plural, so the message names the resource as, for
  // example, `Pod "web"` rather than `pods "web"`.
  return conflict(group, kind, name,
                  "the UID in the precondition (" + std::string(wanted_uid) + ") does not match the UID in record (" +
                      std::string(stored_uid) + "). The object might have been deleted and then recreated");
}

ApiError ApiError::delete_resource_version_precondition_failed(std::string_view group, std::string_view kind,
                                                               std::string_view name, std::string_view wanted,
                                                               std::string_view stored) {
  return conflict(group, kind, name,
                  "the ResourceVersion in the precondition (" + std::string(wanted) +
                      ") does not match the ResourceVersion in record (" + std::string(stored) +
                      "). The object might have been modified");
}

ApiError ApiError::uid_immutable(std::string_view group, std::string_view kind, std::string_view name,
                                 std::string_view given_uid) {
  // The kind arrives already qualified by group, so for group "apps" and kind "Deployment" both
  // the message and details.kind read "Deployment.apps".
  return invalid(group, group.empty() ? std::string(kind) : std::string(kind) + "." + std::string(group), name,
                 "metadata.uid", "Invalid value: \"" + std::string(given_uid) + "\": field is immutable");
}

ApiError ApiError::bad_request(std::string message) { return {400, "BadRequest", std::move(message)}; }

ApiError ApiError::invalid(std::string_view group, std::string_view kind, std::string_view name, std::string field,
                           std::string message) {
  ApiError e{422, "Invalid",
             std::string(kind) + " \"" + std::string(name) + "\" is invalid: " + field + ": " + message,
             std::string(name), std::string(group), std::string(kind)};
  // The single cause pairs the message with the field. to_json reports it with the default
  // cause_type "FieldValueInvalid" unless the caller sets cause_types.
  e.causes.emplace_back(message, field);
  return e;
}

ApiError ApiError::path_not_found() { return {404, "NotFound", "the server could not find the requested resource"}; }

ApiError ApiError::method_not_allowed() {
  return {405, "MethodNotAllowed", "the server does not allow this method on the requested resource"};
}

// 429 and 503 also set retry_after_seconds to 1, so their details carry retryAfterSeconds. Any
// code not listed keeps its number but gets an empty reason, which to_json then omits.
ApiError ApiError::from_status(int code) {
  switch (code) {
    case 401:
      return {401, "Unauthorized", "Unauthorized"};
    case 403:
      return {403, "Forbidden", "forbidden"};
    case 404:
      return path_not_found();
    case 409:
      return {409, "Conflict", "the object has been modified; please apply your changes to the latest version and try again"};
    case 410:
      return {410, "Expired", "too old resource version"};
    case 429: {
      ApiError e{429, "TooManyRequests", "Too many requests, please try again later."};
      e.retry_after_seconds = 1;
      return e;
    }
    case 500:
      return {500, "InternalError", "Internal error occurred: injected failure"};
    case 503: {
      ApiError e{503, "ServiceUnavailable", "the server is currently unable to handle the request"};
      e.retry_after_seconds = 1;
      return e;
    }
    case 504:
      return {504, "Timeout", "the server was unable to return a response in the time allotted"};
    default:
      return {code, "", "injected failure"};
  }
}

}  // namespace test_api
