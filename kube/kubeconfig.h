#pragma once

// A kubeconfig file as written: clusters, users and contexts with their fields still in
// text form. Credentials are neither decoded nor read here, so that one broken user entry
// only fails the contexts that use it (see client_config.h).

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kube {

// Display text of a failure to read or resolve a kubeconfig. It names files, entries and
// fields, never the value of a credential.
struct KubeconfigError {
  std::string message;
};

struct ExecEnvVar {
  std::string name;
  std::string value;
};

enum class ExecInteractiveMode { Never, IfAvailable, Always };

struct ExecConfig {
  std::string api_version;
  std::string command;
  std::vector<std::string> args;
  std::vector<ExecEnvVar> env;
  bool provide_cluster_info = false;
  ExecInteractiveMode interactive_mode = ExecInteractiveMode::IfAvailable;
};

struct KubeconfigCluster {
  std::string name;
  std::string server;
  std::string certificate_authority;       // file path as written
  std::string certificate_authority_data;  // base64 as written
  bool insecure_skip_tls_verify = false;
  std::string tls_server_name;
  std::string proxy_url;
};

struct KubeconfigUser {
  std::string name;
  std::string client_certificate;       // file path as written
  std::string client_certificate_data;  // base64 as written
  std::string client_key;
  std::string client_key_data;
  std::string token;
  std::string token_file;
  std::string username;
  std::string password;
  std::optional<ExecConfig> exec;
  std::string auth_provider;  // name of an `auth-provider` entry, which we do not support
};

struct KubeconfigContext {
  std::string name;
  std::string cluster;  // "" when the entry has no `context` section or no cluster
  std::string user;
  std::string namespace_name;
};

struct Kubeconfig {
  std::filesystem::path path;  // the file it was read from; relative paths resolve against its folder
  std::vector<KubeconfigCluster> clusters;
  std::vector<KubeconfigUser> users;
  std::vector<KubeconfigContext> contexts;
};

// Reads and parses one file. Files larger than a few MiB are refused.
std::expected<Kubeconfig, KubeconfigError> read_kubeconfig(const std::filesystem::path& path);

// Parses kubeconfig text; `path` names the file in error texts and anchors relative paths.
std::expected<Kubeconfig, KubeconfigError> parse_kubeconfig(std::string_view text, const std::filesystem::path& path);

}  // namespace kube
