#include "kube/client_config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "kube/base64.h"
#include "kube/no_proxy.h"
#include "kube/url.h"

namespace kube {
namespace {

constexpr std::uintmax_t MAX_CREDENTIAL_FILE_BYTES = 1u << 20;

std::filesystem::path anchored(const Kubeconfig& kubeconfig, const std::string& path) {
  const std::filesystem::path p(path);
  if (p.is_absolute()) {
    return p;
  }
  return kubeconfig.path.parent_path() / p;
}

std::expected<std::string, std::string> read_small_file(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    return std::unexpected(ec.message());
  }
  if (size > MAX_CREDENTIAL_FILE_BYTES) {
    return std::unexpected("file too large");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::unexpected("cannot open file");
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    return std::unexpected("read error");
  }
  return buffer.str();
}

// The `-data` field when present (base64), else the file field; "" when neither is set.
std::expected<std::string, KubeconfigError> material(const Kubeconfig& kubeconfig, std::string_view owner,
                                                     std::string_view field, const std::string& file,
                                                     const std::string& data) {
  if (!data.empty()) {
    auto decoded = base64_decode(data);
    if (!decoded) {
      return std::unexpected(KubeconfigError{
          fmt::format("kubeconfig {}: {}: {}-data is not valid base64", kubeconfig.path.string(), owner, field)});
    }
    return std::move(*decoded);
  }
  if (!file.empty()) {
    const auto path = anchored(kubeconfig, file);
    auto content = read_small_file(path);
    if (!content) {
      return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: {}: cannot read {} file {}: {}",
                                                         kubeconfig.path.string(), owner, field, path.string(),
                                                         content.error())});
    }
    return std::move(*content);
  }
  return std::string{};
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  return std::string(value);
}

// The cluster's own proxy-url always applies; a proxy from the environment not for a server
// that NO_PROXY (else no_proxy) names.
std::expected<std::optional<ProxyConfig>, std::string> resolve_proxy(const std::string& proxy_url,
                                                                     const std::string& server_host,
                                                                     std::uint16_t server_port) {
  std::string text = proxy_url;
  std::string source = "proxy-url";
  if (text.empty()) {
    const auto no_proxy = environment("NO_PROXY").or_else([] { return environment("no_proxy"); });
    if (no_proxy && bypasses_proxy(*no_proxy, server_host, server_port)) {
      return std::optional<ProxyConfig>{};
    }
    if (auto value = environment("HTTPS_PROXY")) {
      text = std::move(*value);
      source = "HTTPS_PROXY";
    } else if (auto lower = environment("https_proxy")) {
      text = std::move(*lower);
      source = "https_proxy";
    } else {
      return std::optional<ProxyConfig>{};
    }
  }
  // Like the Go proxy reader, a bare "host:port" means an HTTP proxy.
  if (text.find("://") == std::string::npos) {
    text = "http://" + text;
  }
  auto url = parse_url(text);
  if (!url) {
    return std::unexpected(fmt::format("invalid {}: {}", source, url.error()));
  }
  if (url->scheme != "http") {
    return std::unexpected(fmt::format("invalid {}: only http:// proxies are supported", source));
  }
  if (!url->path.empty()) {
    return std::unexpected(fmt::format("invalid {}: a proxy URL has no path", source));
  }
  return std::optional<ProxyConfig>{ProxyConfig{url->host, url->port, url->username, url->password}};
}

}  // namespace

std::expected<ClientConfig, KubeconfigError> resolve_client_config(const Kubeconfig& kubeconfig,
                                                                   std::string_view context_name,
                                                                   std::string_view cluster_name,
                                                                   std::string_view user_name) {
  const std::string file = kubeconfig.path.string();
  auto error = [&](std::string text) {
    return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: {}", file, text)});
  };

  const KubeconfigContext* context = nullptr;
  for (const auto& entry : kubeconfig.contexts) {
    if (entry.name == context_name) {
      context = &entry;
      break;
    }
  }
  if (context == nullptr) {
    return error(fmt::format("context \"{}\" not found", context_name));
  }
  const KubeconfigCluster* cluster = nullptr;
  for (const auto& entry : kubeconfig.clusters) {
    if (entry.name == cluster_name) {
      cluster = &entry;
      break;
    }
  }
  if (cluster == nullptr) {
    return error(fmt::format("cluster \"{}\" not found", cluster_name));
  }

  ClientConfig config;
  config.context_name = std::string(context_name);
  config.default_namespace = context->namespace_name.empty() ? "default" : context->namespace_name;

  const std::string cluster_owner = fmt::format("cluster \"{}\"", cluster->name);
  if (cluster->server.empty()) {
    return error(cluster_owner + ": no server");
  }
  auto server = parse_url(cluster->server);
  if (!server) {
    return error(fmt::format("{}: invalid server URL: {}", cluster_owner, server.error()));
  }
  if (server->scheme != "https") {
    return error(cluster_owner + ": the server URL must use https");
  }
  if (!server->username.empty()) {
    return error(cluster_owner + ": the server URL must not carry credentials");
  }
  config.server = cluster->server;
  config.host = server->host;
  config.port = server->port;
  config.base_path = server->path;
  config.tls_server_name = cluster->tls_server_name;

  const bool has_ca = !cluster->certificate_authority.empty() || !cluster->certificate_authority_data.empty();
  if (has_ca && cluster->insecure_skip_tls_verify) {
    return error(cluster_owner + ": specifying a root certificates file with the insecure flag is not allowed");
  }
  config.insecure_skip_tls_verify = cluster->insecure_skip_tls_verify;
  auto ca = material(kubeconfig, cluster_owner, "certificate-authority", cluster->certificate_authority,
                     cluster->certificate_authority_data);
  if (!ca) {
    return std::unexpected(ca.error());
  }
  config.ca_pem = std::move(*ca);
  if (has_ca && config.ca_pem.empty()) {
    return error(cluster_owner + ": the certificate authority is empty");
  }

  auto proxy = resolve_proxy(cluster->proxy_url, config.host, config.port);
  if (!proxy) {
    return error(fmt::format("{}: {}", cluster_owner, proxy.error()));
  }
  config.proxy = std::move(*proxy);

  if (user_name.empty()) {
    return config;
  }
  const KubeconfigUser* user = nullptr;
  for (const auto& entry : kubeconfig.users) {
    if (entry.name == user_name) {
      user = &entry;
      break;
    }
  }
  if (user == nullptr) {
    return error(fmt::format("user \"{}\" not found", user_name));
  }
  const std::string user_owner = fmt::format("user \"{}\"", user->name);
  if (!user->auth_provider.empty()) {
    return error(fmt::format("{}: the auth provider \"{}\" is not supported; use an exec plugin", user_owner,
                             user->auth_provider));
  }

  auto certificate = material(kubeconfig, user_owner, "client-certificate", user->client_certificate,
                              user->client_certificate_data);
  if (!certificate) {
    return std::unexpected(certificate.error());
  }
  auto key = material(kubeconfig, user_owner, "client-key", user->client_key, user->client_key_data);
  if (!key) {
    return std::unexpected(key.error());
  }
  if (certificate->empty() != key->empty()) {
    return error(user_owner + ": a client certificate needs both the certificate and its key");
  }
  config.client_certificate_pem = std::move(*certificate);
  config.client_key_pem = std::move(*key);

  const bool has_token = !user->token.empty() || !user->token_file.empty();
  const bool has_basic = !user->username.empty() || !user->password.empty();
  if (has_token && has_basic) {
    return error(user_owner + ": username/password or bearer token may be set, but not both");
  }
  if (!user->token_file.empty()) {
    config.auth = TokenFileAuth{anchored(kubeconfig, user->token_file)};
  } else if (!user->token.empty()) {
    config.auth = TokenAuth{user->token};
  } else if (has_basic) {
    config.auth = BasicAuth{user->username, user->password};
  } else if (user->exec) {
    const ExecConfig& exec = *user->exec;
    if (exec.api_version != "client.authentication.k8s.io/v1" &&
        exec.api_version != "client.authentication.k8s.io/v1beta1") {
      return error(fmt::format("{}: exec plugin apiVersion \"{}\" is not supported", user_owner, exec.api_version));
    }
    if (exec.command.empty()) {
      return error(user_owner + ": exec plugin without command");
    }
    if (exec.interactive_mode == ExecInteractiveMode::Always) {
      return error(user_owner + ": the exec plugin needs an interactive terminal, which this program does not have");
    }
    ExecAuth auth{exec, {}};
    if (exec.command.find('/') != std::string::npos) {
      auth.config.command = anchored(kubeconfig, exec.command).string();
    }
    auth.cluster = ExecClusterInfo{cluster->server, cluster->tls_server_name, cluster->insecure_skip_tls_verify,
                                   config.ca_pem, cluster->proxy_url};
    config.auth = std::move(auth);
  }
  return config;
}

std::expected<ClientConfig, KubeconfigError> load_client_config(const std::filesystem::path& path,
                                                                std::string_view context_name,
                                                                std::string_view cluster_name,
                                                                std::string_view user_name) {
  auto kubeconfig = read_kubeconfig(path);
  if (!kubeconfig) {
    return std::unexpected(kubeconfig.error());
  }
  return resolve_client_config(*kubeconfig, context_name, cluster_name, user_name);
}

}  // namespace kube
