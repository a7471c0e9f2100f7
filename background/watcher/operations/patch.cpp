#include <string>

#include <boost/json.hpp>
#include <fmt/format.h>

#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/object_target.h"
#include "kube/yaml.h"
#include "log/log.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;
constexpr std::string_view LOG_TARGET = "background::watcher::background";
constexpr std::string_view FIELD_MANAGER = "tirzo";

struct Refusal {
  std::string title;
  std::string message;
};

std::string text_at(const json::object& parent, std::string_view key) {
  const auto* value = parent.if_contains(key);
  const auto* text = value != nullptr ? value->if_string() : nullptr;
  return text != nullptr ? std::string(*text) : std::string();
}

// The edited text as the JSON body of the apply, refused when it is not an object or names
// another object than the one edited (a changed name or namespace would create a second
// object). metadata.resourceVersion stays in the body, so a change made meanwhile makes the
// server refuse the apply with a conflict.
std::expected<std::string, Refusal> apply_body(std::string_view yaml, const entity::EntityType& entity_type,
                                               const entity::EntityId& id) {
  const auto converted = kube::yaml::to_json(yaml);
  if (!converted) return std::unexpected(Refusal{"Error parse yaml", converted.error().message});
  boost::system::error_code ec;
  json::value parsed = json::parse(*converted, ec);
  json::object* object = ec ? nullptr : parsed.if_object();
  if (object == nullptr) return std::unexpected(Refusal{"Error parse yaml", "the YAML text is not a mapping"});
  for (const std::string_view key : {"apiVersion", "kind"}) {
    const auto* value = object->if_contains(key);
    if (value != nullptr && !value->is_string()) {
      return std::unexpected(Refusal{"Error parse yaml", fmt::format("{} is not a string", key)});
    }
  }
  const auto* metadata_value = object->if_contains("metadata");
  if (metadata_value != nullptr && !metadata_value->is_object()) {
    return std::unexpected(Refusal{"Error parse yaml", "metadata is not a mapping"});
  }
  const json::object metadata = metadata_value != nullptr ? metadata_value->get_object() : json::object();
  std::string name = text_at(metadata, "name");
  if (name.empty()) name = text_at(metadata, "generateName");
  const auto refused = [&](std::string why) {
    return std::unexpected(Refusal{"error update yaml", fmt::format("error update yaml {}: {}", name, why)});
  };
  if (name != id.name) return refused(fmt::format("the name cannot be changed from \"{}\"", id.name));
  const std::string expected_namespace = entity_type.is_cluster() ? std::string() : id.namespace_;
  if (metadata.contains("namespace") && text_at(metadata, "namespace") != expected_namespace) {
    return refused(fmt::format("the namespace cannot be changed from \"{}\"", expected_namespace));
  }
  // An apply must name the type; text that left it out names the edited object's.
  const entity::ApiResource resource = entity_type.kube_api_resource();
  if (!object->contains("apiVersion")) (*object)["apiVersion"] = resource.api_version;
  if (!object->contains("kind")) (*object)["kind"] = resource.kind;
  return json::serialize(parsed);
}

}  // namespace

// Server-side apply, forced, under the field manager "tirzo". Answers exactly once through
// the action's callback.
boost::asio::awaitable<void> patch(OperationContext context, TaskAction::Patch action) {
  TLOG_INFO("path {}", action.entity_type);
  const auto reply = [&](const TaskResult& result) {
    if (action.callback) (*action.callback)(result);
  };
  const auto id = identity_of(action.entity_type);
  if (!id) {
    reply(TaskResult::Error{"error update yaml", no_identity_message(action.entity_type)});
    co_return;
  }
  const auto body = apply_body(action.yaml, action.entity_type, *id);
  if (!body) {
    reply(TaskResult::Error{body.error().title, body.error().message});
    co_return;
  }
  const auto applied = co_await context.client.apply(object_path_of(action.entity_type, *id), *body,
                                                     std::string(FIELD_MANAGER), true);
  if (!applied) {
    reply(TaskResult::Error{"error update yaml",
                            fmt::format("error update yaml {}: {}", id->name, applied.error().debug_text())});
    co_return;
  }
  reply(TaskResult::Done{});
}

}  // namespace watcher::operations
