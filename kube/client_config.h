#pragma once

// A kubeconfig resolved for one context, cluster and user: everything the client needs to
// connect and authenticate, with certificate files already read and data decoded.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "kube/kubeconfig.h"

namespace kube {

struct ProxyConfig {
  std::string host;
  std::uint16_t port = 0;
  std::string username;  // Basic credentials of the CONNECT request; empty when none
  std::string password;
};

struct TokenAuth {
  std::string token;
};

// Re-read when its modification time or size changes.
struct TokenFileAuth {
  std::filesystem::path path;
};

struct BasicAuth {
  std::string username;
  std::string password;
};

// What an exec plugin may learn of its cluster (provideClusterInfo).
struct ExecClusterInfo {
  std::string server;
  std::string tls_server_name;
  bool insecure_skip_tls_verify = false;
  std::string certificate_authority_data;  // PEM
  std::string proxy_url;
};

struct ExecAuth {
  ExecConfig config;  // `command` already resolved against the kubeconfig's folder when it is a relative path
  ExecClusterInfo cluster;
};

using AuthConfig = std::variant<std::monostate, TokenAuth, TokenFileAuth, BasicAuth, ExecAuth>;

struct ClientConfig {
  std::string context_name;
  std::string default_namespace;  // "default" when the context names none
  std::string server;             // as written, for exec plugins
  std::string host;
  std::uint16_t port = 443;
  std::string base_path;        // path prefix of the server URL, "" or "/prefix"
  std::string tls_server_name;  // checked in the certificate and sent as SNI; empty: host
  std::string ca_pem;           // empty: the system store
  bool insecure_skip_tls_verify = false;
  std::string client_certificate_pem;
  std::string client_key_pem;
  std::optional<ProxyConfig> proxy;
  AuthConfig auth;
};

// Resolves with the three names given explicitly and verbatim; the file's current context
// is never consulted. An empty user name means no credentials. The proxy is the cluster's
// `proxy-url`, else HTTPS_PROXY, else https_proxy, unless NO_PROXY (else no_proxy) names
// the server.
std::expected<ClientConfig, KubeconfigError> resolve_client_config(const Kubeconfig& kubeconfig,
                                                                   std::string_view context_name,
                                                                   std::string_view cluster_name,
                                                                   std::string_view user_name);

// Reads the file, then resolves (the backend's path from a context to a configuration).
std::expected<ClientConfig, KubeconfigError> load_client_config(const std::filesystem::path& path,
                                                                std::string_view context_name,
                                                                std::string_view cluster_name,
                                                                std::string_view user_name);

}  // namespace kube
