/*
 * Starts a self-contained Kubernetes API server for tests, with helpers to seed, inspect and
 * disturb it. start builds the pieces in order: the work folder, the certificates and bearer
 * token, an Api over the Store, and an HttpServer listening on the requested port. It then writes
 * the CA, the client credentials and a kubeconfig into the folder, seeds objects, and may launch a
 * background thread for churn and sample log lines. create, upsert, get, list and remove go
 * straight to the Store without HTTP, while the fault and connection controls forward to the
 * HttpServer.
 */
#include "api_server/api_server.h"

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <boost/json.hpp>
#include <sys/stat.h>

#include "api_server/api.h"
#include "api_server/certificates.h"
#include "api_server/http_server.h"
#include "api_server/ids.h"
#include "api_server/json_text.h"
#include "api_server/sample_cluster.h"
#include "api_server/store.h"
#include "api_server/time_text.h"

namespace test_api {
namespace json = boost::json;
namespace fs = std::filesystem;
namespace {

// If the file cannot be opened, this throws runtime_error naming the path. After writing, the
// permissions are replaced with owner read and write only.
void write_private_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out << content;
  out.close();
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

// One cluster entry is shared by two users and two contexts, one using the client certificate and
// one using the bearer token. Both contexts use namespace "default", and the certificate context
// is current. The PEM texts are base64-encoded for the *-data fields.
std::string kubeconfig_text(const std::string& url, const Certificates& c, const std::string& token) {
  return "apiVersion: v1\n"
         "kind: Config\n"
         "clusters:\n"
         "- name: tirzo-test\n"
         "  cluster:\n"
         "    server: " + url + "\n"
         "    certificate-authority-data: " + base64_encode(c.ca_cert) + "\n"
         "users:\n"
         "- name: tirzo-test-cert\n"
         "  user:\n"
         "    client-certificate-data: " + base64_encode(c.client_cert) + "\n"
         "    client-key-data: " + base64_encode(c.client_key) + "\n"
         "- name: tirzo-test-token\n"
         "  user:\n"
         "    token: " + token + "\n"
         "contexts:\n"
         "- name: tirzo-test-cert\n"
         "  context:\n"
         "    cluster: tirzo-test\n"
         "    user: tirzo-test-cert\n"
         "    namespace: default\n"
         "- name: tirzo-test-token\n"
         "  context:\n"
         "    cluster: tirzo-test\n"
         "    user: tirzo-test-token\n"
         "    namespace: default\n"
         "current-context: tirzo-test-cert\n";
}

// TMPDIR is used when it is set and non-empty, otherwise /tmp. mkdtemp replaces the XXXXXX inside
// pattern's own buffer, so the returned pattern is the folder it created.
fs::path make_temporary_folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tirzo-apiserver-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  return pattern;
}

// Reads object[a][b] as a string. It returns empty when either level is missing or has another
// type, as text_at(obj, "metadata", "name") does for an object with no metadata.
std::string text_at(const json::object& object, std::string_view a, std::string_view b) {
  auto it = object.find(a);
  if (it == object.end() || !it->value().is_object()) return {};
  auto inner = it->value().get_object().find(b);
  return inner != it->value().get_object().end() && inner->value().is_string()
             ? std::string(inner->value().get_string())
             : std::string();
}

}  // namespace

struct ApiServer::Impl {
  ServerOptions options;
  fs::path work_dir;
  bool owns_work_dir = false;
  Certificates certificates;
  std::string token;
  Store store;
  std::unique_ptr<Api> api;
  std::unique_ptr<HttpServer> http;

  std::mutex timer_mutex;
  std::condition_variable timer_wake;
  bool stopping = false;
  std::thread background;  // churn and the demo's log lines

  // stopping is set under timer_mutex, and the thread only checks it while holding the lock, so
  // the notify cannot slip in between the thread's check and its wait. The thread is joined before
  // http is reset because churn and log ticks act through the server.
  ~Impl() {
    {
      std::lock_guard lock(timer_mutex);
      stopping = true;
    }
    timer_wake.notify_all();
    if (background.joinable()) background.join();
    http.reset();
    if (owns_work_dir) {
      std::error_code ec;
      fs::remove_all(work_dir, ec);
    }
  }

  // An apiVersion or kind that is not a string counts as empty, and an unknown pair gives 400.
  // Namespaced types without metadata.namespace go to "default", while cluster-scoped types keep
  // ns empty.
  std::expected<Target, StoreError> object_target(const json::object& object) const {
    auto type = store.resolve_kind(std::string(object.contains("apiVersion") && object.at("apiVersion").is_string()
                                                   ? std::string_view(object.at("apiVersion").get_string())
                                                   : std::string_view()),
                                   object.contains("kind") && object.at("kind").is_string()
                                       ? std::string_view(object.at("kind").get_string())
                                       : std::string_view());
    if (!type) return std::unexpected(StoreError(400, "unknown apiVersion and kind"));
    Target t;
    t.type = type;
    t.name = text_at(object, "metadata", "name");
    if (t.name.empty()) return std::unexpected(StoreError(400, "metadata.name is required"));
    if (type->namespaced) {
      t.ns = text_at(object, "metadata", "namespace");
      if (t.ns.empty()) t.ns = "default";
    }
    return t;
  }

  // Parse, shape and target errors are thrown as StoreError 400. The store callback ignores any
  // existing object and moves the parsed object out of value. On success, the stored JSON text is
  // returned.
  std::string write(std::string_view text, Store::Mode mode) {
    auto parsed = parse_json(text);
    if (!parsed) throw StoreError(400, parsed.error());
    json::value value = std::move(*parsed);
    if (!value.is_object()) throw StoreError(400, "not a JSON object");
    auto t = object_target(value.get_object());
    if (!t) throw t.error();
    auto written = store.write(t->type, t->ns, t->name, mode,
                               [&](const json::object*) -> std::expected<json::object, ApiError> {
                                 return std::move(value.get_object());
                               });
    // Only the code and message of the ApiError survive into the StoreError; causes and other
    // details are dropped.
    if (!written) throw StoreError(written.error().code, written.error().message);
    return *written->json;
  }
};

ApiServer::ApiServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ApiServer::~ApiServer() = default;

std::unique_ptr<ApiServer> ApiServer::start(ServerOptions options) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  if (options.work_dir.empty()) {
    impl->work_dir = make_temporary_folder();
    impl->owns_work_dir = true;
  } else {
    impl->work_dir = options.work_dir;
    fs::create_directories(impl->work_dir);
  }
  impl->certificates = generate_certificates();
  impl->token = random_suffix(40);
  impl->api = std::make_unique<Api>(impl->store, "127.0.0.1");
  // The HttpServer needs the Api, which needs the store, so these must be built in this order.
  impl->http = std::make_unique<HttpServer>(*impl->api, impl->store, impl->certificates, impl->token,
                                            options.bookmark_interval);
  impl->http->listen(options.port);
  const auto& c = impl->certificates;
  // The URL is built from http->port() after listen, so the kubeconfig names the port actually
  // bound, not options.port.
  const std::string url = "https://127.0.0.1:" + std::to_string(impl->http->port());
  write_private_file(impl->work_dir / "ca.crt", c.ca_cert);
  write_private_file(impl->work_dir / "client.crt", c.client_cert);
  write_private_file(impl->work_dir / "client.key", c.client_key);
  write_private_file(impl->work_dir / "kubeconfig", kubeconfig_text(url, c, impl->token));

  std::unique_ptr<ApiServer> server(new ApiServer(std::move(impl)));
  Impl& i = *server->impl_;
  if (options.sample_cluster) seed_sample_cluster(*server);
  // A system namespace is upserted only when get finds none, so a namespace already created by the
  // sample cluster is kept as it is.
  for (const char* ns : {"default", "kube-system", "kube-public", "kube-node-lease"}) {
    if (server->get(object_path("v1", "namespaces", "", ns))) continue;
    server->upsert(R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":")" + std::string(ns) +
                   R"("},"spec":{"finalizers":["kubernetes"]},"status":{"phase":"Active"}})");
  }
  if (options.generated_pods > 0) seed_generated_pods(*server, options.generated_pods, options.generated_namespaces);
  if (options.churn_per_second > 0 || options.sample_cluster) {
    ApiServer* self = server.get();
    // The thread holds a raw ApiServer pointer and a reference into Impl. It ends before either is
    // gone because Impl's destructor joins it first.
    i.background = std::thread([self, &i, options] {
      using steady = std::chrono::steady_clock;
      // At 4 churns per second the period is 250 ms. With no churn, the period and next_churn
      // become maximum values, so wait_until wakes only for log ticks or stop.
      const auto churn_period = options.churn_per_second > 0
                                    ? std::chrono::duration_cast<steady::duration>(
                                          std::chrono::duration<double>(1.0 / options.churn_per_second))
                                    : steady::duration::max();
      const auto log_period = std::chrono::seconds(2);
      auto next_churn = options.churn_per_second > 0 ? steady::now() + churn_period : steady::time_point::max();
      auto next_log = options.sample_cluster ? steady::now() + log_period : steady::time_point::max();
      unsigned step = 0;
      std::unique_lock lock(i.timer_mutex);
      while (!i.stopping) {
        i.timer_wake.wait_until(lock, std::min(next_churn, next_log));
        if (i.stopping) break;
        // The lock is released during the work, so the destructor can set stopping without waiting
        // for a churn step to finish.
        lock.unlock();
        const auto now = steady::now();
        // Churn catches up after a late wake-up: if the period is 250 ms and the thread wakes 600
        // ms late, churn_step runs two or three times with rising step numbers. Log ticks instead
        // skip the missed periods and reschedule from now.
        while (next_churn <= now) {
          // The namespace count is raised to at least 1 before it is passed on.
          churn_step(*self, options.generated_pods, std::max(options.generated_namespaces, 1), step++);
          next_churn += churn_period;
        }
        if (next_log <= now) {
          tick_sample_logs(*self);
          next_log = now + log_period;
        }
        lock.lock();
      }
    });
  }
  return server;
}

std::string ApiServer::url() const { return "https://127.0.0.1:" + std::to_string(port()); }
std::uint16_t ApiServer::port() const { return impl_->http->port(); }
std::filesystem::path ApiServer::work_dir() const { return impl_->work_dir; }
std::filesystem::path ApiServer::kubeconfig_path() const { return impl_->work_dir / "kubeconfig"; }
std::string ApiServer::ca_pem() const { return impl_->certificates.ca_cert; }
std::string ApiServer::client_cert_pem() const { return impl_->certificates.client_cert; }
std::string ApiServer::client_key_pem() const { return impl_->certificates.client_key; }
std::string ApiServer::token() const { return impl_->token; }

// An apiVersion with a slash goes under /apis and a core one under /api. For example, ("apps/v1",
// "deployments", "default", "web") gives /apis/apps/v1/namespaces/default/deployments/web, and an
// empty name gives the collection path.
std::string ApiServer::object_path(std::string_view api_version, std::string_view plural, std::string_view ns,
                                   std::string_view name) {
  std::string path = api_version.find('/') == std::string_view::npos ? "/api/" : "/apis/";
  path += api_version;
  if (!ns.empty()) path += "/namespaces/" + std::string(ns);
  path += "/" + std::string(plural);
  if (!name.empty()) path += "/" + std::string(name);
  return path;
}

std::string ApiServer::create(std::string_view json) { return impl_->write(json, Store::Mode::Create); }
std::string ApiServer::upsert(std::string_view json) { return impl_->write(json, Store::Mode::Upsert); }

// Returns false for a path that does not resolve or that names a collection; otherwise it deletes
// with empty DeleteOptions.
bool ApiServer::remove(std::string_view path) {
  auto t = resolve_path(impl_->store, path);
  if (!t || t->name.empty()) return false;
  return impl_->store.remove(t->type, t->ns, t->name, Store::DeleteOptions{{}, 0, std::nullopt}).has_value();
}

// Only paths that name one object are read; collection paths and misses give nullopt.
std::optional<std::string> ApiServer::get(std::string_view path) const {
  auto t = resolve_path(impl_->store, path);
  if (!t || t->name.empty()) return std::nullopt;
  auto found = impl_->store.get(t->type, t->ns, t->name);
  if (!found) return std::nullopt;
  return **found;
}

// Only collection paths are listed, filtered just by the namespace taken from the path. A store
// error gives an empty vector.
std::vector<std::string> ApiServer::list(std::string_view path) const {
  auto t = resolve_path(impl_->store, path);
  if (!t || !t->name.empty()) return {};
  Filter filter;
  filter.ns = t->ns;
  auto result = impl_->store.list(t->type, filter, 0, "");
  std::vector<std::string> out;
  if (!result) return out;
  for (const auto& item : result->items) out.push_back(*item);
  return out;
}

std::uint64_t ApiServer::resource_version() const { return impl_->store.resource_version(); }

void ApiServer::append_log(std::string_view ns, std::string_view pod, std::string_view container,
                           std::string_view line, std::optional<std::chrono::system_clock::time_point> time) {
  // When no time is given, the line is stamped with Clock::now().
  impl_->store.append_log(std::string(ns), std::string(pod), std::string(container),
                          LogLine{time.value_or(Clock::now()), std::string(line)});
}

void ApiServer::close_watches() { impl_->store.close_watches(); }
void ApiServer::fail_watches(int status) {
  // Open watches are closed with the Status JSON that from_status builds; 410, for example, sends
  // Expired "too old resource version".
  impl_->store.close_watches(std::make_shared<const std::string>(ApiError::from_status(status).to_json()));
}
void ApiServer::reset_connections() { impl_->http->reset_connections(); }
int ApiServer::connections_accepted() const { return impl_->http->connections_accepted(); }
void ApiServer::fail_next(int status, int count, std::string path_prefix, Requests requests) {
  impl_->http->fail_next(status, count, std::move(path_prefix), requests);
}
void ApiServer::set_delay(std::chrono::milliseconds delay) { impl_->http->set_delay(delay); }
void ApiServer::expire_resource_versions() { impl_->store.expire_resource_versions(); }
void ApiServer::set_watch_fault(WatchFault fault, int status) { impl_->http->set_watch_fault(fault, status); }
int ApiServer::open_watches() const { return impl_->store.open_watches(); }
std::uint64_t ApiServer::bookmarked_version() const { return impl_->store.bookmarked_version(); }
void ApiServer::stop() { impl_->http->stop(); }
void ApiServer::restart() { impl_->http->restart(); }
std::vector<RecordedRequest> ApiServer::requests() const { return impl_->http->requests(); }
void ApiServer::clear_requests() { impl_->http->clear_requests(); }

}  // namespace test_api
