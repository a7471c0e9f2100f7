#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kube/base64.h"
#include "kube/client_config.h"
#include "scratch_dir.h"

namespace kube_client_tests {
namespace {

constexpr std::string_view SECRET = "S3CR3T";

// One cluster "c", one user "u", one context "ctx" joining them; the cases add fields.
std::string kubeconfig(std::string_view cluster_fields, std::string_view user_fields) {
  return "apiVersion: v1\nkind: Config\nclusters:\n- name: c\n  cluster:\n    server: https://127.0.0.1:6443\n" +
         std::string(cluster_fields) + "users:\n- name: u\n  user:\n" + std::string(user_fields) +
         "contexts:\n- name: ctx\n  context: {cluster: c, user: u, namespace: team}\n";
}

class KubeconfigResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("HTTPS_PROXY");
    ::unsetenv("https_proxy");
  }
  void TearDown() override { SetUp(); }
  ScratchDir dir;
};

using BrokenKubeconfig = KubeconfigResolution;

TEST_F(BrokenKubeconfig, EachGivesAClearErrorWithoutSecrets) {
  struct Case {
    const char* name;
    std::string text;
    const char* cluster = "c";
    const char* user = "u";
    const char* expected;
  };
  const std::string secret(SECRET);
  const Case cases[] = {
      {"not yaml", "clusters: [\n  token: " + secret + " {{", "c", "u", "YAML error at line"},
      {"list at top", "- a\n- b\n", "c", "u", "top level: expected a mapping"},
      {"token is a mapping", kubeconfig("", "    token: {value: " + secret + "}\n"), "c", "u",
       "users[0].user.token: expected a text"},
      {"insecure flag not a boolean", kubeconfig("    insecure-skip-tls-verify: " + secret + "\n", ""), "c", "u",
       "insecure-skip-tls-verify: expected true or false"},
      {"missing cluster", kubeconfig("", "    token: " + secret + "\n"), "elsewhere", "u",
       "cluster \"elsewhere\" not found"},
      {"empty cluster name", kubeconfig("", ""), "", "u", "cluster \"\" not found"},
      {"missing user", kubeconfig("", "    token: " + secret + "\n"), "c", "nobody", "user \"nobody\" not found"},
      {"unreadable certificate", kubeconfig("", "    client-certificate: missing/cert.pem\n    client-key-data: " +
                                                    kube::base64_encode(secret) + "\n"),
       "c", "u", "cannot read client-certificate file"},
      {"bad base64 key", kubeconfig("", "    client-certificate-data: " + kube::base64_encode("pem") +
                                            "\n    client-key-data: " + secret + "!!\n"),
       "c", "u", "client-key-data is not valid base64"},
      {"bad base64 CA", kubeconfig("    certificate-authority-data: " + secret + "=x\n", ""), "c", "u",
       "certificate-authority-data is not valid base64"},
      {"unknown auth provider",
       kubeconfig("", "    auth-provider:\n      name: gcp\n      config: {access-token: " + secret + "}\n"), "c", "u",
       "the auth provider \"gcp\" is not supported"},
      {"bad proxy URL", kubeconfig("    proxy-url: http://me:" + secret + "@proxy:notaport\n", ""), "c", "u",
       "invalid proxy-url: invalid port"},
      {"socks proxy", kubeconfig("    proxy-url: socks5://me:" + secret + "@proxy:1080\n", ""), "c", "u",
       "invalid proxy-url: unsupported URL scheme"},
      {"CA and insecure", kubeconfig("    certificate-authority-data: " + kube::base64_encode("pem") +
                                         "\n    insecure-skip-tls-verify: true\n",
                                     ""),
       "c", "u", "specifying a root certificates file with the insecure flag is not allowed"},
      {"plain http server", "clusters:\n- name: c\n  cluster: {server: 'http://127.0.0.1'}\ncontexts:\n- name: ctx\n",
       "c", "", "the server URL must use https"},
      {"no server", "clusters:\n- name: c\n  cluster: {}\ncontexts:\n- name: ctx\n", "c", "", "no server"},
      {"old exec version",
       kubeconfig("", "    exec: {apiVersion: client.authentication.k8s.io/v1alpha1, command: x, args: [" + secret +
                          "]}\n"),
       "c", "u", "exec plugin apiVersion \"client.authentication.k8s.io/v1alpha1\" is not supported"},
      {"token and password", kubeconfig("", "    token: " + secret + "\n    username: me\n    password: " + secret + "\n"),
       "c", "u", "not both"},
      {"certificate without key", kubeconfig("", "    client-certificate-data: " + kube::base64_encode(secret) + "\n"),
       "c", "u", "needs both the certificate and its key"},
      {"deeply nested", "clusters: " + std::string(2'000'000, '[') + secret, "c", "u", "nested deeper than 256 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir.write("config", c.text);
    auto config = kube::load_client_config(file, "ctx", c.cluster, c.user);
    ASSERT_FALSE(config.has_value());
    EXPECT_NE(config.error().message.find(c.expected), std::string::npos) << config.error().message;
    EXPECT_NE(config.error().message.find(file.string()), std::string::npos) << config.error().message;
    EXPECT_EQ(config.error().message.find(SECRET), std::string::npos) << config.error().message;
  }
}

TEST_F(KubeconfigResolution, ResolvesRelativeFilesNamespaceAndAuthentication) {
  dir.write("ca.pem", "CA PEM");
  dir.write("token", "tok\n");
  const auto file = dir.write(
      "config",
      "clusters:\n- name: c\n  cluster:\n    server: https://[::1]:8443/prefix/\n    certificate-authority: ca.pem\n"
      "    tls-server-name: api.internal\n"
      "- name: plain\n  cluster: {server: 'https://k8s.example.com'}\n"
      "users:\n- name: file\n  user: {tokenFile: token}\n"
      "- name: exec\n  user:\n    exec:\n      apiVersion: client.authentication.k8s.io/v1\n      command: bin/plugin\n"
      "      interactiveMode: Never\n      provideClusterInfo: true\n      env: [{name: A, value: b}]\n"
      "- name: basic\n  user: {username: me, password: pw}\n"
      "contexts:\n- name: ctx\n  context: {cluster: c, user: file}\n- name: other\n  context: {namespace: team}\n");

  auto config = kube::load_client_config(file, "ctx", "c", "file");
  ASSERT_TRUE(config.has_value()) << config.error().message;
  EXPECT_EQ(config->host, "::1");
  EXPECT_EQ(config->port, 8443);
  EXPECT_EQ(config->base_path, "/prefix");
  EXPECT_EQ(config->tls_server_name, "api.internal");
  EXPECT_EQ(config->ca_pem, "CA PEM");
  EXPECT_EQ(config->default_namespace, "default");
  ASSERT_TRUE(std::holds_alternative<kube::TokenFileAuth>(config->auth));
  EXPECT_EQ(std::get<kube::TokenFileAuth>(config->auth).path, dir.path() / "token");

  // The names are used as given: another context's namespace with this file's other entries.
  config = kube::load_client_config(file, "other", "plain", "exec");
  ASSERT_TRUE(config.has_value()) << config.error().message;
  EXPECT_EQ(config->default_namespace, "team");
  EXPECT_EQ(config->port, 443);
  const auto* exec = std::get_if<kube::ExecAuth>(&config->auth);
  ASSERT_NE(exec, nullptr);
  EXPECT_EQ(exec->config.command, (dir.path() / "bin/plugin").string());
  EXPECT_TRUE(exec->config.provide_cluster_info);
  EXPECT_EQ(exec->cluster.server, "https://k8s.example.com");

  config = kube::load_client_config(file, "other", "plain", "");
  ASSERT_TRUE(config.has_value());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(config->auth));
}

TEST_F(KubeconfigResolution, ProxyComesFromTheClusterThenTheEnvironment) {
  const auto file = dir.write("config",
                              "clusters:\n- name: direct\n  cluster: {server: 'https://a'}\n"
                              "- name: own\n  cluster: {server: 'https://a', proxy-url: 'http://own:3128'}\n"
                              "contexts:\n- name: ctx\n");
  auto config = kube::load_client_config(file, "ctx", "direct", "");
  ASSERT_TRUE(config.has_value());
  EXPECT_FALSE(config->proxy.has_value());

  ::setenv("https_proxy", "http://lower:1", 1);
  ::setenv("HTTPS_PROXY", "http://user:p%40ss@upper:8080", 1);
  config = kube::load_client_config(file, "ctx", "direct", "");
  ASSERT_TRUE(config.has_value() && config->proxy.has_value());
  EXPECT_EQ(config->proxy->host, "upper");
  EXPECT_EQ(config->proxy->port, 8080);
  EXPECT_EQ(config->proxy->username, "user");
  EXPECT_EQ(config->proxy->password, "p@ss");

  config = kube::load_client_config(file, "ctx", "own", "");
  ASSERT_TRUE(config.has_value() && config->proxy.has_value());
  EXPECT_EQ(config->proxy->host, "own");

  ::unsetenv("HTTPS_PROXY");
  config = kube::load_client_config(file, "ctx", "direct", "");
  ASSERT_TRUE(config.has_value() && config->proxy.has_value());
  EXPECT_EQ(config->proxy->host, "lower");
}

TEST(Base64, DecodesWrappedTextAndRefusesMalformedText) {
  struct Case {
    const char* text;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"", std::string()},
      {"YQ==", std::string("a")},
      {"YWI=", std::string("ab")},
      {"YWJj", std::string("abc")},
      {"YWJj\nZGVm\r\n", std::string("abcdef")},
      {"YWJ", std::nullopt},
      {"Y===", std::nullopt},
      {"YQ==YWJj", std::nullopt},
      {"YW=j", std::nullopt},
      {"YW!j", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kube::base64_decode(c.text), c.decoded);
  }
  const std::string bytes("\x00\xff\x10zq", 5);
  EXPECT_EQ(kube::base64_decode(kube::base64_encode(bytes)), bytes);
}

}  // namespace
}  // namespace kube_client_tests
