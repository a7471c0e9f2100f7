#include <cctype>
#include <optional>
#include <random>
#include <string>

#include <boost/json.hpp>

#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/field_path.h"
#include "background/watcher/operations/object_precondition.h"
#include "background/watcher/operations/object_target.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;

constexpr const char* TRIGGER_ERROR = "error trigger CronJob";

// Six characters drawn from the letters and digits, lower-cased.
std::string job_suffix() {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += static_cast<char>(std::tolower(static_cast<unsigned char>(alphabet[pick(random)])));
  }
  return suffix;
}

std::string text_at(const json::object* parent, std::string_view key) {
  return parent != nullptr ? std::string(operations::text_at(*parent, key)) : std::string();
}

// The Job the CronJob's template describes, controlled by the CronJob; an error text when the
// fetched CronJob lacks what the Job needs or is not the one `expected_uid` names.
std::expected<std::string, std::string> job_from(std::string_view cronjob_json,
                                                 const std::optional<std::string>& expected_uid) {
  boost::system::error_code ec;
  const json::value parsed = json::parse(cronjob_json, ec);
  const json::object* cronjob = ec ? nullptr : parsed.if_object();
  if (cronjob == nullptr) return std::unexpected("the CronJob could not be read");
  const json::object* metadata = object_at(*cronjob, "metadata");
  const std::string name = text_at(metadata, "name");
  const std::string namespace_ = text_at(metadata, "namespace");
  const std::string uid = text_at(metadata, "uid");
  const json::object* spec = object_at(*cronjob, "spec");
  const json::object* job_template = spec != nullptr ? object_at(*spec, "jobTemplate") : nullptr;
  const json::object* job_spec = job_template != nullptr ? object_at(*job_template, "spec") : nullptr;
  if (name.empty() || uid.empty() || job_spec == nullptr) {
    return std::unexpected("the CronJob has no name, uid or job template");
  }
  if (expected_uid && uid != *expected_uid) return std::unexpected(object_changed_message(name));
  const json::object* template_metadata = object_at(*job_template, "metadata");
  json::object job_metadata = template_metadata != nullptr ? *template_metadata : json::object();
  job_metadata["name"] = name + "-" + job_suffix();
  job_metadata["namespace"] = namespace_;
  // As `kubectl create job --from=cronjob/…` makes it: the CronJob's controlled child (so the
  // CronJob controller counts it as active and its history limits apply), marked as started by
  // hand; the template's own annotations win. blockOwnerDeletion stays unset, as kubectl leaves
  // it: setting it needs the right to update the CronJob's finalizers.
  json::value& annotations = job_metadata["annotations"];
  if (!annotations.is_object()) annotations = json::object();
  annotations.get_object().emplace("cronjob.kubernetes.io/instantiate", "manual");
  job_metadata["ownerReferences"] = json::array{json::object{
      {"apiVersion", "batch/v1"}, {"kind", "CronJob"}, {"name", name}, {"uid", uid}, {"controller", true}}};
  const json::object job{
      {"apiVersion", "batch/v1"}, {"kind", "Job"}, {"metadata", std::move(job_metadata)}, {"spec", *job_spec}};
  return json::serialize(job);
}

}  // namespace

// A failure to read the CronJob and a failure to create its Job are reported apart. The Job is
// made only from the CronJob the user saw: one created again under the name has another uid.
boost::asio::awaitable<void> cronjob_trigger(OperationContext context, TaskAction::CronJobTrigger action) {
  if (!action.entity_type.is<entity::EntityType::CronJob>()) co_return;
  const auto id = identity_of(action.entity_type);
  if (!id) {
    context.notify_error(TRIGGER_ERROR, no_identity_message(action.entity_type));
    co_return;
  }
  const kube::ApiResource cronjobs{"batch", "v1", "cronjobs"};
  const auto fetched = co_await context.client.get(kube::object_path(cronjobs, id->namespace_, id->name));
  if (!fetched) {
    context.notify_error("error get CronJob", fetched.error().text());
    co_return;
  }
  const auto job = job_from(*fetched, uid_precondition(*id));
  if (!job) {
    context.notify_error(TRIGGER_ERROR, job.error());
    co_return;
  }
  const kube::ApiResource jobs{"batch", "v1", "jobs"};
  const auto created = co_await context.client.create(kube::collection_path(jobs, id->namespace_), *job);
  if (!created) context.notify_error(TRIGGER_ERROR, created.error().text());
}

}  // namespace watcher::operations
