#pragma once

// A local Kubernetes API server for tests, benchmarks and the demo: HTTPS on loopback,
// an in-memory store, client-certificate and bearer-token authentication, and fault
// injection. It writes a kubeconfig for itself, so kubectl and our own client reach it
// unchanged. Every member is safe to call from any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace test_api {

struct ServerOptions {
  bool sample_cluster = false;  // seed the realistic demo cluster
  int generated_pods = 0;       // plus this many generated pods ...
  int generated_namespaces = 1; // ... spread over this many namespaces "bench-<i>"
  double churn_per_second = 0;  // generated pods created, updated and deleted per second
  std::chrono::milliseconds bookmark_interval{1000};  // for watches that allow bookmarks
  std::filesystem::path work_dir;  // certificates and kubeconfig; a fresh temporary folder when empty
  std::uint16_t port = 0;          // 0: any free port
};

// What a client sent, for tests that assert on requests.
struct RecordedRequest {
  std::string method;
  std::string target;  // path and query, as sent
  std::string content_type;
  std::string accept;
  std::string body;
  bool authenticated = false;
};

// Raised by the store functions for refused objects (bad JSON, unknown kind, conflicts).
struct StoreError : std::runtime_error {
  int status;
  StoreError(int status_code, const std::string& message) : std::runtime_error(message), status(status_code) {}
};

class ApiServer {
 public:
  // Throws std::runtime_error when the server cannot start (port taken, folder not writable).
  static std::unique_ptr<ApiServer> start(ServerOptions options = {});
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  std::string url() const;  // "https://127.0.0.1:<port>"
  std::uint16_t port() const;
  std::filesystem::path work_dir() const;
  // Contexts "tirzo-test-cert" (client certificate, the current one) and "tirzo-test-token".
  std::filesystem::path kubeconfig_path() const;
  std::string ca_pem() const;
  std::string client_cert_pem() const;
  std::string client_key_pem() const;
  std::string token() const;

  // The store, with objects as JSON text. Paths are API paths of one object or collection:
  // "/api/v1/namespaces/default/pods/web", "/apis/apps/v1/deployments".
  static std::string object_path(std::string_view api_version, std::string_view plural, std::string_view ns,
                                 std::string_view name);
  // Objects go in as given (status included, fields unchecked); uid and creationTimestamp are
  // filled when missing, resourceVersion always, and kube-apiserver's defaults as on any write
  // (object_defaults.h); a namespaced object without namespace lands in "default". Both return
  // the stored JSON and throw StoreError when refused.
  std::string create(std::string_view json);  // 409 when it exists
  std::string upsert(std::string_view json);  // creates or replaces; watchers see ADDED or MODIFIED
  bool remove(std::string_view path);         // at once (grace 0), dependents too; false when absent
  std::optional<std::string> get(std::string_view path) const;
  std::vector<std::string> list(std::string_view path) const;
  std::uint64_t resource_version() const;  // of the last change
  // One log line of a container; followers receive it at once. `time` defaults to now.
  void append_log(std::string_view ns, std::string_view pod, std::string_view container, std::string_view line,
                  std::optional<std::chrono::system_clock::time_point> time = std::nullopt);

  // Fault injection.
  void close_watches();      // ends every open watch stream cleanly
  // Ends every open watch with an ERROR event carrying a Status of this code, as the API
  // server does when the history a watch needs is compacted away (410 Expired).
  void fail_watches(int status = 410);
  void reset_connections();  // drops every connection at the socket, mid-answer included
  int connections_accepted() const;  // TCP connections since the start
  // The next `count` requests whose path starts with `path_prefix` get `status` (a Status body;
  // 429 and 503 carry Retry-After: 1). `Requests::Reads` spares watches, which share a list's
  // path; `Requests::Writes` meets only requests that are not GETs.
  enum class Requests { All, Reads, Writes };
  void fail_next(int status, int count = 1, std::string path_prefix = {}, Requests requests = Requests::All);
  void set_delay(std::chrono::milliseconds delay);  // before every answer
  // Watches from older versions get an ERROR event with a 410 Status, continue tokens a 410.
  void expire_resource_versions();
  // What every watch request meets from now on, until set back to None; each meets, whole, the
  // fault in force when it arrived.
  enum class WatchFault {
    None,
    Status,      // answered with the status (a Status body) before any stream starts
    ErrorEvent,  // the stream sends one ERROR event carrying the status and ends
    OneEvent,    // the stream sends one bookmark and ends
    Foreign,     // the stream starts with an ADDED pod "ghost" of the namespace "elsewhere"
    Silent,      // the stream sends nothing, not even its end at its time-out
  };
  void set_watch_fault(WatchFault fault, int status = 410);
  int open_watches() const;  // streams open now: tests wait for a client's watch before changing objects
  // The highest resourceVersion a watch's periodic bookmark has carried. A stream closed after it
  // ends after it: its client reads the bookmark first.
  std::uint64_t bookmarked_version() const;

  void stop();     // closes the listener and every connection
  void restart();  // same port, certificates and store

  std::vector<RecordedRequest> requests() const;
  void clear_requests();

  struct Impl;

 private:
  explicit ApiServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace test_api
