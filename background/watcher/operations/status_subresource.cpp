/*
 * Decides whether writing an object also writes its status. Entity types other than a custom
 * resource answer Ignored without a request; for a custom resource, the discovery list of its
 * group and version is fetched and searched for "<name>/status" beside the resource of its kind.
 * Any failure along the way answers Stored.
 */
#include "background/watcher/operations/status_subresource.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "kube/object.h"

namespace watcher::operations {
namespace {

// Group and version names are DNS labels and plain words: anything else cannot name a path.
bool path_word(std::string_view text) {
  // The empty text passes; an empty group is accepted and selects the core path below.
  return std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
}

// Whether the discovery answer lists a status subresource for the resource of `kind`.
bool lists_status(const kube::Object& discovery, std::string_view kind) {
  std::string status;
  for (const auto resource : discovery["resources"].items()) {
    const auto name = resource["name"].string();
    // Takes the first resource without a '/' whose kind matches; subresources share the kind, so
    // without the '/' test a status entry could be taken as the resource.
    if (name && name->find('/') == std::string_view::npos && resource["kind"].string() == kind) {
      status = std::string(*name) + "/status";
      break;
    }
  }
  if (status.empty()) return false;
  for (const auto resource : discovery["resources"].items()) {
    if (resource["name"].string() == status) return true;
  }
  return false;
}

}  // namespace

boost::asio::awaitable<StatusOnWrite> status_on_write(kube::Client& client, const entity::EntityType& entity_type) {
  const auto* custom = entity_type.get_if<entity::EntityType::CustomResourceDefinitionEntity>();
  if (custom == nullptr) co_return StatusOnWrite::Ignored;
  if (custom->version.empty() || !path_word(custom->group) || !path_word(custom->version)) {
    co_return StatusOnWrite::Stored;
  }
  // Group example.com and version v1 give /apis/example.com/v1; an empty group with v1 gives
  // /api/v1.
  const std::string path =
      custom->group.empty() ? "/api/" + custom->version : "/apis/" + custom->group + "/" + custom->version;
  const auto answer = co_await client.get(path);
  // A failed request or an unparsable body answers Stored, as does a listing without the status
  // entry.
  if (!answer) co_return StatusOnWrite::Stored;
  const auto discovery = kube::Object::parse(*answer);
  if (!discovery) co_return StatusOnWrite::Stored;
  co_return lists_status(*discovery, custom->kind) ? StatusOnWrite::Ignored : StatusOnWrite::Stored;
}

}  // namespace watcher::operations
