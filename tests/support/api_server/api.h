#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "api_server/store.h"
#include "api_server/tables.h"

namespace test_api {

// One request as the HTTP layer hands it over.
struct Request {
  std::string method;
  std::string target;
  std::string content_type;
  std::string accept;
  std::string user_agent;
  std::string body;
};

struct Response {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  int retry_after_seconds = 0;
  std::vector<std::string> warnings{};  // each sent as a "Warning: 299 - ..." header
};

// A watch answer: chunked events until the client leaves, the time-out passes or the watch
// is closed.
struct WatchStream {
  std::shared_ptr<Watch> watch;
  TypePtr type;
  bool table = false;
  RowObject row_object = RowObject::Metadata;
  bool bookmarks = false;
  std::optional<std::chrono::seconds> timeout;

  std::string event_line(const WatchEvent& event) const;
  std::string bookmark_line(std::uint64_t resource_version) const;
};

// A log answer: the lines so far, then, when following, each new line.
struct LogStream {
  std::string initial;
  std::shared_ptr<Mailbox<LogLine>> follower;
  bool timestamps = false;

  std::string line(const LogLine& line) const;
};

using Outcome = std::variant<Response, WatchStream, LogStream>;

Response error_response(const ApiError& error);

// Where a path points: resource type, namespace, name and subresource.
struct Target {
  TypePtr type;
  std::string ns;
  std::string name;
  std::string subresource;
};
std::optional<Target> resolve_target(const Store& store, const std::string& group, const std::string& version,
                                     std::vector<std::string> rest);
// "/api/v1/namespaces/default/pods/web" and the like.
std::optional<Target> resolve_path(const Store& store, std::string_view path);

// The Kubernetes API over the store: discovery, the verbs and the subresources.
class Api {
 public:
  Api(Store& store, std::string server_address);
  Outcome handle(const Request& request);

 private:
  Store& store_;
  std::string server_address_;
};

}  // namespace test_api
