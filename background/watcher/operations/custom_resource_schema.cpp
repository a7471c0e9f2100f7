#include "background/watcher/operations/custom_resource_schema.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "background/watcher/operations/field_path.h"
#include "kube/object_depth.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;

// Group, version and resource names are DNS labels and plain words: anything else cannot name a path.
bool path_word(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
}

}  // namespace

boost::asio::awaitable<std::optional<json::object>> custom_resource_schema(kube::Client& client,
                                                                           const entity::EntityType& entity_type) {
  const auto* custom = entity_type.get_if<entity::EntityType::CustomResourceDefinitionEntity>();
  if (custom == nullptr || !path_word(custom->plural) || !path_word(custom->group) || !path_word(custom->version)) {
    co_return std::nullopt;
  }
  const auto answer = co_await client.get("/apis/apiextensions.k8s.io/v1/customresourcedefinitions/" + custom->plural +
                                          "." + custom->group);
  if (!answer) co_return std::nullopt;
  boost::system::error_code ec;
  json::parse_options options;
  options.max_depth = kube::MAX_ANSWER_DEPTH;
  const json::value definition = json::parse(*answer, ec, {}, options);
  const auto* root = definition.if_object();
  const auto* spec = !ec && root != nullptr ? object_at(*root, "spec") : nullptr;
  const auto* versions = spec != nullptr ? spec->if_contains("versions") : nullptr;
  if (versions == nullptr || !versions->is_array()) co_return std::nullopt;
  for (const auto& version : versions->get_array()) {
    const auto* entry = version.if_object();
    if (entry == nullptr || text_at(*entry, "name") != custom->version) continue;
    const auto* schema = object_at(*entry, "schema");
    const auto* open_api = schema != nullptr ? object_at(*schema, "openAPIV3Schema") : nullptr;
    if (open_api != nullptr) co_return *open_api;
    co_return std::nullopt;
  }
  co_return std::nullopt;
}

}  // namespace watcher::operations
