#include <string>

#include <boost/json.hpp>
#include <fmt/format.h>

#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/edit_patch.h"
#include "background/watcher/operations/object_target.h"
#include "kube/yaml.h"
#include "log/log.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;
constexpr std::string_view LOG_TARGET = "background::watcher::background";

struct Refusal {
  std::string title;
  std::string message;
};

std::string text_at(const json::object& parent, std::string_view key) {
  const auto* value = parent.if_contains(key);
  const auto* text = value != nullptr ? value->if_string() : nullptr;
  return text != nullptr ? std::string(*text) : std::string();
}

// `what` names the text in the error.
std::expected<json::object, std::string> object_of(std::string_view text, std::string_view what) {
  boost::system::error_code ec;
  json::value parsed = json::parse(text, ec);
  if (ec) return std::unexpected(fmt::format("{} cannot be read: {}", what, ec.message()));
  if (!parsed.is_object()) return std::unexpected(fmt::format("{} is not a mapping", what));
  return std::move(parsed.get_object());
}

// The edited text as an object, refused when it is not one or names another object than the
// one edited (a changed name or namespace would write a second object).
std::expected<json::object, Refusal> edited_object(std::string_view yaml, const entity::EntityType& entity_type,
                                                   const entity::EntityId& id) {
  const auto converted = kube::yaml::to_json(yaml);
  if (!converted) return std::unexpected(Refusal{"Error parse yaml", converted.error().message});
  auto object = object_of(*converted, "the YAML text");
  if (!object) return std::unexpected(Refusal{"Error parse yaml", object.error()});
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
  return std::move(*object);
}

// Text that left out the type or the namespace names the edited object's: nothing to remove.
void keep_identity(json::object& edited, const json::object& live) {
  for (const std::string_view key : {"apiVersion", "kind"}) {
    if (const auto* value = live.if_contains(key); value != nullptr && !edited.contains(key)) edited[key] = *value;
  }
  const auto* live_metadata = live.if_contains("metadata");
  const auto* live_namespace = live_metadata != nullptr && live_metadata->is_object()
                                   ? live_metadata->get_object().if_contains("namespace")
                                   : nullptr;
  json::value& metadata = edited["metadata"];
  if (live_namespace != nullptr && metadata.is_object() && !metadata.get_object().contains("namespace")) {
    metadata.get_object()["namespace"] = *live_namespace;
  }
}

}  // namespace

// What the user changed, as a merge patch against the object as the cluster has it (read just
// before), carrying the text's resourceVersion: a change made meanwhile makes the server refuse
// the save (409). A forced server-side apply of the whole object would not do: a field that
// another manager also owns (everything of an object made by kubectl create, client-side apply
// or Helm) stays when an apply leaves it out, so deleted lines came back. Fields the user
// deleted that the server keeps are named in an error, never reported as Done. Answers exactly
// once through the action's callback.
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
  auto edited = edited_object(action.yaml, action.entity_type, *id);
  if (!edited) {
    reply(TaskResult::Error{edited.error().title, edited.error().message});
    co_return;
  }
  const auto failed = [&](std::string_view why) {
    reply(TaskResult::Error{"error update yaml", fmt::format("error update yaml {}: {}", id->name, why)});
  };
  const std::string path = object_path_of(action.entity_type, *id);
  const auto live_text = co_await context.client.get(path);
  if (!live_text) {
    failed(live_text.error().debug_text());
    co_return;
  }
  const auto live = object_of(*live_text, "the server's object");
  if (!live) {
    failed(live.error());
    co_return;
  }
  keep_identity(*edited, *live);
  const EditPatch edit = edit_patch(*live, *edited);
  const auto saved = co_await context.client.merge_patch(path, json::serialize(edit.patch));
  if (!saved) {
    failed(saved.error().debug_text());
    co_return;
  }
  const auto answer = object_of(*saved, "the server's answer");
  const auto kept = answer ? kept_fields(edit.removed, *answer) : std::vector<FieldPath>();
  if (!kept.empty()) {
    failed(fmt::format("saved, but the server kept {} of the deleted fields: {}", kept.size(), kept_fields_text(kept)));
    co_return;
  }
  reply(TaskResult::Done{});
}

}  // namespace watcher::operations
