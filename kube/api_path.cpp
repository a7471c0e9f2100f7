#include "kube/api_path.h"

#include <utility>
#include <vector>

#include "kube/object_value.h"
#include "kube/url.h"

namespace kube {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

std::string group_prefix(const ApiResource& resource) {
  if (resource.group.empty()) {
    return "/api/" + percent_encode(resource.version);
  }
  return "/apis/" + percent_encode(resource.group) + "/" + percent_encode(resource.version);
}

void add(Params& params, const char* key, const std::optional<std::string>& value) {
  if (value) {
    params.emplace_back(key, *value);
  }
}

template <typename Int>
void add(Params& params, const char* key, const std::optional<Int>& value) {
  if (value) {
    params.emplace_back(key, std::to_string(*value));
  }
}

std::string policy_name(PropagationPolicy policy) {
  switch (policy) {
    case PropagationPolicy::Foreground:
      return "Foreground";
    case PropagationPolicy::Background:
      return "Background";
    case PropagationPolicy::Orphan:
      return "Orphan";
  }
  return "Background";
}

}  // namespace

std::string collection_path(const ApiResource& resource, std::string_view namespace_name) {
  std::string path = group_prefix(resource);
  if (!namespace_name.empty()) {
    path += "/namespaces/" + percent_encode(namespace_name);
  }
  return path + "/" + percent_encode(resource.plural);
}

std::string object_path(const ApiResource& resource, std::string_view namespace_name, std::string_view name,
                        std::string_view subresource) {
  std::string path = collection_path(resource, namespace_name) + "/" + percent_encode(name);
  if (!subresource.empty()) {
    path += "/" + percent_encode(subresource);
  }
  return path;
}

std::string list_query(const ListParams& params) {
  Params query;
  add(query, "labelSelector", params.label_selector);
  add(query, "fieldSelector", params.field_selector);
  add(query, "timeoutSeconds", params.timeout_seconds);
  add(query, "limit", params.limit);
  add(query, "continue", params.continue_token);
  add(query, "resourceVersion", params.resource_version);
  if (params.resource_version_match) {
    query.emplace_back("resourceVersionMatch",
                       *params.resource_version_match == VersionMatch::Exact ? "Exact" : "NotOlderThan");
  }
  return query_string(query);
}

std::string watch_query(const WatchParams& params) {
  Params query{{"watch", "true"}};
  add(query, "labelSelector", params.label_selector);
  add(query, "fieldSelector", params.field_selector);
  add(query, "resourceVersion", params.resource_version);
  add(query, "timeoutSeconds", params.timeout_seconds);
  if (params.allow_bookmarks) {
    query.emplace_back("allowWatchBookmarks", "true");
  }
  return query_string(query);
}

std::string log_query(const LogParams& params) {
  Params query;
  if (!params.container.empty()) {
    query.emplace_back("container", params.container);
  }
  if (params.follow) {
    query.emplace_back("follow", "true");
  }
  add(query, "tailLines", params.tail_lines);
  if (params.timestamps) {
    query.emplace_back("timestamps", "true");
  }
  if (params.previous) {
    query.emplace_back("previous", "true");
  }
  return query_string(query);
}

std::string delete_options_json(const DeleteParams& params) {
  std::string body = R"({"kind":"DeleteOptions","apiVersion":"v1")";
  if (params.grace_period_seconds) body += R"(,"gracePeriodSeconds":)" + std::to_string(*params.grace_period_seconds);
  if (params.propagation_policy) body += R"(,"propagationPolicy":")" + policy_name(*params.propagation_policy) + '"';
  if (params.precondition_uid) {
    body += R"(,"preconditions":{"uid":)";
    append_json_string(body, *params.precondition_uid);
    body += '}';
  }
  return body + '}';
}

}  // namespace kube
