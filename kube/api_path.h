#pragma once

// API paths, query strings and the DeleteOptions body. Names and selectors are percent-encoded,
// so no outside text can change the path or add a query parameter.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kube {

// A resource type: group "" is the core group.
struct ApiResource {
  std::string group;
  std::string version;
  std::string plural;
};

// "/api/v1/namespaces/ns/pods"; cluster-wide when `namespace_name` is empty.
std::string collection_path(const ApiResource& resource, std::string_view namespace_name);

// "/apis/apps/v1/namespaces/ns/deployments/web/scale"; `subresource` may be empty.
std::string object_path(const ApiResource& resource, std::string_view namespace_name, std::string_view name,
                        std::string_view subresource = {});

enum class VersionMatch { NotOlderThan, Exact };

struct ListParams {
  std::optional<std::string> label_selector;
  std::optional<std::string> field_selector;
  std::optional<std::uint32_t> timeout_seconds;
  std::optional<std::uint32_t> limit;
  std::optional<std::string> continue_token;
  std::optional<std::string> resource_version;
  std::optional<VersionMatch> resource_version_match;
};

struct WatchParams {
  std::optional<std::string> label_selector;
  std::optional<std::string> field_selector;
  std::optional<std::string> resource_version;
  std::optional<std::uint32_t> timeout_seconds;
  bool allow_bookmarks = true;
};

struct LogParams {
  std::string container;
  bool follow = false;
  std::optional<std::int64_t> tail_lines;
  bool timestamps = false;
  bool previous = false;
};

enum class PropagationPolicy { Foreground, Background, Orphan };

// The DeleteOptions of a delete, all sent in its body.
struct DeleteParams {
  std::optional<std::int64_t> grace_period_seconds;
  std::optional<PropagationPolicy> propagation_policy;
  // Sent as the DeleteOptions' preconditions.uid: the server refuses (409 Conflict) when the
  // object under the name is another one.
  std::optional<std::string> precondition_uid;
};

std::string list_query(const ListParams& params);
std::string watch_query(const WatchParams& params);
std::string log_query(const LogParams& params);
// The DeleteOptions body: kube-apiserver reads the query only when the body is empty, so every
// option goes in the body.
std::string delete_options_json(const DeleteParams& params);

}  // namespace kube
