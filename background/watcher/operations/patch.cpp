#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <boost/json.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "background/watcher/operations/cluster_operations.h"
#include "background/watcher/operations/concurrent_changes.h"
#include "background/watcher/operations/custom_resource_schema.h"
#include "background/watcher/operations/edit_patch.h"
#include "background/watcher/operations/object_precondition.h"
#include "background/watcher/operations/object_target.h"
#include "background/watcher/operations/status_subresource.h"
#include "kube/base64.h"
#include "kube/object.h"
#include "kube/object_depth.h"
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

// `what` names the text in the error. Objects nest as deeply as the API server reads them:
// Boost.JSON's own default stops at 32 levels.
std::expected<json::object, std::string> object_of(std::string_view text, std::string_view what) {
  boost::system::error_code ec;
  json::parse_options options;
  options.max_depth = kube::MAX_ANSWER_DEPTH;
  json::value parsed = json::parse(text, ec, {}, options);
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
  std::string name(text_at(metadata, "name"));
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

// A type in the text other than the one the page showed: a merge patch cannot change an
// object's type, and kubectl refuses it too.
std::optional<std::string> type_changed(const json::object& edited, const json::object& base) {
  for (const std::string_view key : {"apiVersion", "kind"}) {
    const auto* shown = base.if_contains(key);
    if (shown == nullptr || !shown->is_string() || !edited.contains(key)) continue;
    if (edited.at(key) != *shown) return fmt::format("the {} cannot be changed from \"{}\"", key, shown->get_string());
  }
  return std::nullopt;
}

// Text that left out the type or the namespace names the edited object's: nothing to remove.
void keep_identity(json::object& edited, const json::object& base) {
  for (const std::string_view key : {"apiVersion", "kind"}) {
    if (const auto* value = base.if_contains(key); value != nullptr && !edited.contains(key)) edited[key] = *value;
  }
  const auto* base_metadata = base.if_contains("metadata");
  const auto* base_namespace = base_metadata != nullptr && base_metadata->is_object()
                                   ? base_metadata->get_object().if_contains("namespace")
                                   : nullptr;
  json::value& metadata = edited["metadata"];
  if (base_namespace != nullptr && metadata.is_object() && !metadata.get_object().contains("namespace")) {
    metadata.get_object()["namespace"] = *base_namespace;
  }
}

std::optional<std::string> metadata_text(const json::object& object, std::string_view key) {
  const auto* metadata = object.if_contains("metadata");
  const auto* value = metadata != nullptr && metadata->is_object() ? metadata->get_object().if_contains(key) : nullptr;
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return std::string(value->get_string());
}

// The object as the YAML page writes one, so that it can be the page's text.
std::optional<std::string> page_text(std::string_view json_text, const entity::EntityType& entity_type) {
  const auto object = kube::Object::parse(json_text);
  if (!object) return std::nullopt;
  const auto form = entity_type.is<entity::EntityType::CustomResourceDefinitionEntity>() ? kube::yaml::Form::CustomResource
                                                                                        : kube::yaml::Form::Object;
  auto text = kube::yaml::write(object->value(), form);
  if (!text) return std::nullopt;
  return std::move(*text);
}

// A write refused because the object changed between the read and the write (its
// resourceVersion), not because it was replaced.
bool changed_meanwhile(const kube::ApiError& error) {
  return error.kind == kube::ErrorKind::Status && error.code == 409 && !object_changed(error);
}

// The written values of a Secret's data that are not base64.
std::vector<FieldPath> not_base64(const UserChanges& changes) {
  std::vector<FieldPath> paths;
  for (const auto& field : changes.fields) {
    const auto* text = field.value.if_string();
    if (field.path.size() == 2 && field.path[0] == "data" && text != nullptr && !kube::base64_decode(*text)) {
      paths.push_back(field.path);
    }
  }
  return paths;
}

// Why the server refused the write. A merge patch whose result cannot be decoded is refused
// on the field "patch" with the whole patched object as the value, which the client cuts out
// when it reads the Status: what remains is why ("strict decoding error: unknown field …",
// "json: cannot unmarshal string into Go struct field DeploymentSpec.spec.replicas …"). Go's
// base64 error names no field: the written data values that are not base64 are named.
std::string write_failure(const kube::ApiError& error, std::string_view name, const UserChanges& changes) {
  if (object_changed(error)) return object_changed_message(name);
  if (object_deleted(error, name)) return object_deleted_message(name);
  const auto decoding = std::ranges::find(error.causes, "patch", &kube::StatusCause::field);
  if (error.kind != kube::ErrorKind::Status || error.code != 422 || decoding == error.causes.end()) {
    return error.debug_text();
  }
  constexpr std::string_view invalid = "Invalid value: ";
  std::string_view why = decoding->message;
  if (why.starts_with(invalid)) why.remove_prefix(invalid.size());
  std::string text(why);
  if (const auto bad = not_base64(changes); why.starts_with("illegal base64 data") && !bad.empty()) {
    text += fmt::format(" (not base64: {})", listed(bad, 10, path_text));
  }
  return text;
}

// The information of a save that did what was asked while the server set deleted fields again
// to their defaults, or kept them by its own rules.
std::optional<TaskResult::Info> server_kept_note(const std::vector<NotTaken>& fields, std::string_view name) {
  std::vector<FieldPath> defaulted;
  std::vector<FieldPath> by_rule;
  for (const auto& field : fields) (field.how == NotTakenHow::Defaulted ? defaulted : by_rule).push_back(field.path);
  std::vector<std::string> notes;
  if (!defaulted.empty()) {
    notes.push_back(fmt::format("the API server set {} of the deleted fields again to its default: {}", defaulted.size(),
                                listed(defaulted, 10, path_text)));
  }
  if (!by_rule.empty()) {
    notes.push_back(fmt::format("the API server keeps {} of the deleted fields on every update by its own rules: {}",
                                by_rule.size(), listed(by_rule, 10, path_text)));
  }
  if (notes.empty()) return std::nullopt;
  return TaskResult::Info{"update yaml", fmt::format("{}: saved; {}", name, fmt::join(notes, "; "))};
}

// The changes the server's answer does not hold as written. A deleted field a custom resource
// kept may be its definition's default, read only then.
boost::asio::awaitable<std::vector<NotTaken>> not_taken_in(OperationContext& context,
                                                           const entity::EntityType& entity_type,
                                                           const UserChanges& changes, const json::object& edited,
                                                           const json::object& answer) {
  auto missed = not_taken(changes, edited, answer);
  if (std::ranges::none_of(missed, [](const NotTaken& field) { return field.how == NotTakenHow::Kept; })) {
    co_return missed;
  }
  const auto schema = co_await custom_resource_schema(context.client, entity_type);
  if (schema) missed = not_taken(changes, edited, answer, &*schema);
  co_return missed;
}

}  // namespace

// Writes what the user changed from the text the page showed to the text saved, as a merge
// patch against the object read just before, guarded by that read's resourceVersion; a change
// made between the read and the write reads and tries once more. Changes others made to other
// fields stay, also to other items of a list merged by key (concurrent_changes.h); a field the
// cluster changed too, to another value, refuses the save before anything is written, as does a
// changed type. A write that happened answers with the stored object, the page's next
// base, and names what the server did not take as written. Answers exactly once through the
// action's callback.
boost::asio::awaitable<void> patch(OperationContext context, TaskAction::Patch action) {
  TLOG_INFO("path {}", action.entity_type);
  const auto reply = [&](TaskResult result, std::optional<std::string> saved_yaml = std::nullopt,
                         std::vector<std::string> warnings = {}, std::optional<TaskResult::Info> info = std::nullopt) {
    if (action.callback) {
      (*action.callback)(SaveResult{std::move(result), std::move(saved_yaml), std::move(warnings), std::move(info)});
    }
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
  const auto base_json = kube::yaml::to_json(action.base);
  const auto base = base_json ? object_of(*base_json, "the text the page showed")
                              : std::unexpected(fmt::format("the text the page showed cannot be read: {}",
                                                            base_json.error().message));
  if (!base) {
    failed(base.error());
    co_return;
  }
  if (const auto changed = type_changed(*edited, *base)) {
    failed(*changed);
    co_return;
  }
  keep_identity(*edited, *base);
  const UserChanges user = user_changes(*base, *edited);
  const auto base_uid = metadata_text(*base, "uid");
  const std::string path = object_path_of(action.entity_type, *id);
  const StatusOnWrite status = co_await status_on_write(context.client, action.entity_type);
  for (int attempt = 0;; ++attempt) {
    const auto live_text = co_await context.client.get(path);
    if (!live_text) {
      failed(object_deleted(live_text.error(), id->name) ? object_deleted_message(id->name)
                                                         : live_text.error().debug_text());
      co_return;
    }
    const auto live = object_of(*live_text, "the server's object");
    if (!live) {
      failed(live.error());
      co_return;
    }
    if (base_uid && metadata_text(*live, "uid") != base_uid) {
      failed(object_changed_message(id->name));
      co_return;
    }
    const auto changes = merge_concurrent_changes(user, *base, *live, status);
    if (!changes) {
      failed(fmt::format("not saved: changed on the cluster since the page showed it, to other values than yours: {}. "
                         "Open the YAML page again to edit the object as it is now",
                         listed(changes.error(), 10, std::identity())));
      co_return;
    }
    if (changes->fields.empty()) {
      reply(TaskResult::Done{}, page_text(*live_text, action.entity_type));
      co_return;
    }
    json::object body = changes->patch;
    json::value& metadata = body["metadata"];
    if (!metadata.is_object()) metadata = json::object();
    if (const auto version = metadata_text(*live, "resourceVersion")) metadata.get_object()["resourceVersion"] = *version;
    if (base_uid) metadata.get_object()["uid"] = *base_uid;
    auto saved = co_await context.client.merge_patch(path, json::serialize(body), kube::FieldValidation::Strict);
    if (!saved && attempt == 0 && changed_meanwhile(saved.error())) continue;
    if (!saved) {
      failed(write_failure(saved.error(), id->name, *changes));
      co_return;
    }
    auto saved_yaml = page_text(saved->body, action.entity_type);
    const auto answer = object_of(saved->body, "the server's answer");
    // Not a conditional expression: g++ 12 destroys the result of a co_await in one twice.
    std::vector<NotTaken> missed;
    if (answer) missed = co_await not_taken_in(context, action.entity_type, *changes, *edited, *answer);
    std::vector<NotTaken> done_as_asked;
    std::erase_if(missed, [&](const NotTaken& field) {
      if (field.how != NotTakenHow::Defaulted && field.how != NotTakenHow::KeptByRule) return false;
      done_as_asked.push_back(field);
      return true;
    });
    auto info = server_kept_note(done_as_asked, id->name);
    if (!missed.empty()) {
      reply(TaskResult::Error{"error update yaml",
                              fmt::format("error update yaml {}: saved, but {}", id->name, not_taken_text(missed))},
            std::move(saved_yaml), std::move(saved->warnings), std::move(info));
      co_return;
    }
    reply(TaskResult::Done{}, std::move(saved_yaml), std::move(saved->warnings), std::move(info));
    co_return;
  }
}

}  // namespace watcher::operations
