#include "api_server/api_server.h"

namespace test_api {

struct ApiServer::Impl {
  ServerOptions options;
};

ApiServer::ApiServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ApiServer::~ApiServer() = default;

std::unique_ptr<ApiServer> ApiServer::start(ServerOptions options) {
  auto impl = std::make_unique<Impl>();
  impl->options = std::move(options);
  return std::unique_ptr<ApiServer>(new ApiServer(std::move(impl)));
}

std::string ApiServer::url() const { return "https://127.0.0.1:" + std::to_string(port()); }
std::uint16_t ApiServer::port() const { return impl_->options.port; }
std::filesystem::path ApiServer::work_dir() const { return impl_->options.work_dir; }
std::filesystem::path ApiServer::kubeconfig_path() const { return work_dir() / "kubeconfig"; }
std::string ApiServer::ca_pem() const { return {}; }
std::string ApiServer::client_cert_pem() const { return {}; }
std::string ApiServer::client_key_pem() const { return {}; }
std::string ApiServer::token() const { return {}; }
std::string ApiServer::object_path(std::string_view, std::string_view, std::string_view, std::string_view) {
  return {};
}
std::string ApiServer::create(std::string_view json) { return std::string(json); }
std::string ApiServer::upsert(std::string_view json) { return std::string(json); }
bool ApiServer::remove(std::string_view) { return false; }
std::optional<std::string> ApiServer::get(std::string_view) const { return std::nullopt; }
std::vector<std::string> ApiServer::list(std::string_view) const { return {}; }
std::uint64_t ApiServer::resource_version() const { return 0; }
void ApiServer::append_log(std::string_view, std::string_view, std::string_view, std::string_view,
                           std::optional<std::chrono::system_clock::time_point>) {}
void ApiServer::close_watches() {}
void ApiServer::reset_connections() {}
void ApiServer::fail_next(int, int, std::string) {}
void ApiServer::set_delay(std::chrono::milliseconds) {}
void ApiServer::expire_resource_versions() {}
int ApiServer::open_watches() const { return 0; }
void ApiServer::stop() {}
void ApiServer::restart() {}
std::vector<RecordedRequest> ApiServer::requests() const { return {}; }
void ApiServer::clear_requests() {}

}  // namespace test_api
