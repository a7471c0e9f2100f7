#pragma once

// The asynchronous Kubernetes API client. Every request is a coroutine on the io_context
// the client was created with; a Client is a cheap handle (copies share one connection
// set-up and one credential cache) and is used from that io_context's one thread.
// Bodies are JSON text as the server sent it.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "kube/api_error.h"
#include "kube/api_path.h"
#include "kube/client_config.h"

namespace boost::asio {
class io_context;
}

namespace kube {

namespace detail {
struct ClientState;
struct Exchange;
}  // namespace detail

struct ClientOptions {
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};  // lookup, TCP, proxy, TLS
  std::chrono::milliseconds read_timeout{std::chrono::seconds(60)};     // longest silence in an answer
  std::size_t max_body_bytes = std::size_t{1} << 30;
  std::size_t max_watch_line_bytes = std::size_t{16} << 20;  // one watch event; a longer one ends the stream
  std::chrono::milliseconds exec_time_limit{std::chrono::seconds(60)};
};

// The failure to build a client from its configuration (certificates that TLS refuses).
struct ClientError {
  std::string message;
};

// A streamed answer (a watch or a followed log) read line by line.
class LineStream {
 public:
  LineStream(LineStream&&) noexcept;
  LineStream& operator=(LineStream&&) noexcept;
  ~LineStream();

  // The next line without its "\n" or "\r\n"; nothing at the end of the stream. The view
  // stays valid until the next call. A log line longer than the limit is cut, the rest of it
  // skipped; a longer watch line is an ErrorKind::Protocol. A silence longer than the idle
  // time-out is an ErrorKind::Timeout.
  boost::asio::awaitable<std::expected<std::optional<std::string_view>, ApiError>> next_line();

  // The server answered 204 No Content: there is nothing to stream. kube-apiserver answers a
  // pod's log so while the pod has no node.
  bool no_content() const;

 private:
  friend class Client;
  struct State;
  explicit LineStream(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// How the server treats fields of a written object that its schema does not know.
enum class FieldValidation { Ignore, Warn, Strict };

// The answer to a write: the stored object and the server's warnings about the write.
struct WrittenAnswer {
  std::string body;
  std::vector<std::string> warnings;
};

class Client {
 public:
  // Warns once per context when TLS verification is off.
  static std::expected<Client, ClientError> create(boost::asio::io_context& io, ClientConfig config,
                                                   ClientOptions options = {});

  const std::string& default_namespace() const;
  const std::string& context_name() const;
  // Closes the connections kept open for later requests (copies share them). Their sockets
  // belong to the io_context: this runs before it is destroyed, with nothing running on it.
  void close_idle_connections();

  using Result = std::expected<std::string, ApiError>;

  // Paths come from collection_path/object_path (api_path.h).
  boost::asio::awaitable<Result> get(std::string path);
  boost::asio::awaitable<Result> list(std::string path, ListParams params);
  boost::asio::awaitable<Result> create(std::string collection, std::string json);
  boost::asio::awaitable<Result> remove(std::string path, DeleteParams params = {});
  boost::asio::awaitable<Result> merge_patch(std::string path, std::string json);
  // A merge patch with the server's field validation asked for (fieldValidation=…) and its
  // warnings kept.
  boost::asio::awaitable<std::expected<WrittenAnswer, ApiError>> merge_patch(std::string path, std::string json,
                                                                            FieldValidation validation);
  // Merge patch {"spec":{"replicas":N}} of the object's scale subresource; with `uid`, also
  // {"metadata":{"uid":…}}, which the server refuses (409 Conflict) when the object under the
  // name has another uid.
  boost::asio::awaitable<Result> scale(std::string object, std::int64_t replicas,
                                       std::optional<std::string> uid = std::nullopt);

  // The event lines of a watch; the stream is dead after `idle_timeout` of silence.
  boost::asio::awaitable<std::expected<LineStream, ApiError>> watch(std::string collection, WatchParams params,
                                                                   std::chrono::milliseconds idle_timeout);
  // A pod's log as lines; lines longer than `max_line_bytes` are cut.
  boost::asio::awaitable<std::expected<LineStream, ApiError>> logs(std::string namespace_name, std::string pod,
                                                                  LogParams params,
                                                                  std::size_t max_line_bytes = 64 * 1024);

 private:
  explicit Client(std::shared_ptr<detail::ClientState> state);
  std::shared_ptr<detail::ClientState> state_;
};

}  // namespace kube
