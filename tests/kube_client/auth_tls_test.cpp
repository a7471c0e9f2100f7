#include <gtest/gtest.h>

#include <mutex>

#include "log/log.h"
#include "scratch_dir.h"
#include "server_fixture.h"

namespace kube_client_tests {
namespace {

using AuthTlsTest = ServerTest;

TEST_F(AuthTlsTest, EachCredentialFormIsAcceptedOrRefusedCleanly) {
  ScratchDir dir;
  struct Case {
    const char* name;
    kube::AuthConfig auth;
    bool from_cert_user = false;
    int code = 0;  // 0: accepted
  };
  const Case cases[] = {
      {"client certificate", {}, true, 0},
      {"token", kube::TokenAuth{server->token()}, false, 0},
      {"wrong token", kube::TokenAuth{"wrong"}, false, 401},
      {"basic", kube::BasicAuth{"admin", "S3CR3T"}, false, 401},
      {"anonymous", {}, false, 401},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto client_config = config(c.from_cert_user ? "tirzo-test-cert" : "tirzo-test-token");
    if (!c.from_cert_user) {
      client_config.auth = c.auth;
    }
    auto client = make_client(client_config);
    auto answer = run(client.get("/api/v1/namespaces"));
    if (c.code == 0) {
      EXPECT_TRUE(answer.has_value()) << answer.error().text();
    } else {
      ASSERT_FALSE(answer.has_value());
      EXPECT_EQ(answer.error().code, c.code);
      EXPECT_EQ(answer.error().kind, kube::ErrorKind::Status);
      EXPECT_EQ(answer.error().text().find("S3CR3T"), std::string::npos);
      EXPECT_EQ(answer.error().text().find(server->token()), std::string::npos);
    }
  }
}

// A token with a line break would end the Authorization header and add headers of its own:
// the request is refused before anything is sent, and the error does not show the token.
TEST_F(AuthTlsTest, TokensWithControlCharactersAreRefusedBeforeSending) {
  ScratchDir dir;
  const std::string injected = server->token() + "\r\nX-Injected: S3CR3T";
  const auto plugin = dir.write(
      "plugin.sh",
      "#!/bin/sh\nprintf '%s' '{\"apiVersion\":\"client.authentication.k8s.io/v1\",\"kind\":\"ExecCredential\","
      "\"status\":{\"token\":\"" + server->token() + "\\r\\nX-Injected: S3CR3T\"}}'\n",
      true);
  kube::ExecConfig exec{"client.authentication.k8s.io/v1", plugin.string(), {}, {}, false,
                        kube::ExecInteractiveMode::Never};
  struct Case {
    const char* name;
    kube::AuthConfig auth;
    const char* error;
  };
  const Case cases[] = {
      {"kubeconfig token", kube::TokenAuth{injected}, "the token from the kubeconfig holds control characters"},
      {"token file", kube::TokenFileAuth{dir.write("token", injected + "\n")}, "holds control characters"},
      {"token with a tab", kube::TokenAuth{server->token() + "\tS3CR3T"}, "holds control characters"},
      {"exec plugin", kube::ExecAuth{exec, {}}, "returned a token that holds control characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto client_config = config();
    client_config.auth = c.auth;
    auto client = make_client(client_config);
    server->clear_requests();
    auto answer = run(client.get("/api/v1/namespaces"));
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, kube::ErrorKind::Credentials);
    EXPECT_NE(answer.error().text().find(c.error), std::string::npos) << answer.error().text();
    EXPECT_EQ(answer.error().text().find("S3CR3T"), std::string::npos) << answer.error().text();
    EXPECT_EQ(answer.error().text().find(server->token()), std::string::npos) << answer.error().text();
    EXPECT_TRUE(server->requests().empty());
  }
}

TEST_F(AuthTlsTest, TokenFileIsReadAgainWhenItChanges) {
  ScratchDir dir;
  const auto token_file = dir.write("token", "wrong\n");
  auto client_config = config();
  client_config.auth = kube::TokenFileAuth{token_file};
  auto client = make_client(client_config);
  auto refused = run(client.get("/api/v1/namespaces"));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, 401);

  dir.write("token", server->token() + "\n");
  auto accepted = run(client.get("/api/v1/namespaces"));
  EXPECT_TRUE(accepted.has_value()) << accepted.error().text();

  std::filesystem::remove(token_file);
  auto missing = run(client.get("/api/v1/namespaces"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, kube::ErrorKind::Credentials);
  EXPECT_NE(missing.error().text().find(token_file.string()), std::string::npos) << missing.error().text();
}

TEST_F(AuthTlsTest, ServerIsVerifiedByCertificateAuthorityAndName) {
  struct Case {
    const char* name;
    std::function<void(kube::ClientConfig&)> change;
    const char* error;  // nullptr: connects
  };
  const auto port = server->port();
  const Case cases[] = {
      {"address in the certificate", [](kube::ClientConfig&) {}, nullptr},
      {"name in the certificate", [](kube::ClientConfig& c) { c.host = "localhost"; }, nullptr},
      {"tls-server-name in the certificate",
       [](kube::ClientConfig& c) { c.tls_server_name = "localhost"; }, nullptr},
      {"system store does not know the CA", [](kube::ClientConfig& c) { c.ca_pem.clear(); },
       "certificate verify failed"},
      {"another CA",
       [this](kube::ClientConfig& c) {
         auto other = test_api::ApiServer::start();
         c.ca_pem = other->ca_pem();
       },
       "certificate verify failed"},
      {"wrong tls-server-name", [](kube::ClientConfig& c) { c.tls_server_name = "api.example.com"; },
       "certificate verify failed: hostname mismatch"},
      {"insecure skips verification",
       [](kube::ClientConfig& c) {
         c.ca_pem.clear();
         c.tls_server_name = "api.example.com";
         c.insecure_skip_tls_verify = true;
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto client_config = config();
    c.change(client_config);
    auto client = make_client(client_config);
    auto answer = run(client.get("/api/v1/namespaces"));
    if (c.error == nullptr) {
      EXPECT_TRUE(answer.has_value()) << answer.error().text();
    } else {
      ASSERT_FALSE(answer.has_value());
      EXPECT_EQ(answer.error().kind, kube::ErrorKind::Tls);
      EXPECT_NE(answer.error().text().find(c.error), std::string::npos) << answer.error().text();
      // The address as a whole: the port alone could be any number of the text.
      EXPECT_NE(answer.error().text().find(fmt::format("127.0.0.1:{}: ", port)), std::string::npos)
          << answer.error().text();
    }
  }
}

TEST_F(AuthTlsTest, InsecureContextWarnsOncePerContext) {
  std::mutex mutex;
  std::vector<std::string> lines;
  logging::ScopedDefault capture(logging::Settings{logging::LevelFilter::Warn, false, [&](std::string_view line) {
                                                     const std::lock_guard lock(mutex);
                                                     lines.emplace_back(line);
                                                   }});
  // The warning is once per process: fresh names for a repeated run.
  static int round = 0;
  ++round;
  const std::string first = fmt::format("insecure-once-{}", round);
  const std::string second = fmt::format("insecure-twice-{}", round);
  auto insecure = config();
  insecure.ca_pem.clear();
  insecure.insecure_skip_tls_verify = true;
  insecure.context_name = first;
  make_client(insecure);
  make_client(insecure);
  insecure.context_name = second;
  make_client(insecure);
  make_client(config());
  const std::lock_guard lock(mutex);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("WARN"), std::string::npos);
  EXPECT_NE(lines[0].find("\"" + first + "\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"" + second + "\""), std::string::npos) << lines[1];
}

TEST_F(AuthTlsTest, CertificatesThatTlsRefusesFailClientCreation) {
  auto broken = config();
  broken.ca_pem = "-----BEGIN CERTIFICATE-----\nS3CR3T\n-----END CERTIFICATE-----\n";
  auto client = kube::Client::create(io, broken);
  ASSERT_FALSE(client.has_value());
  EXPECT_NE(client.error().message.find("certificate authority"), std::string::npos);

  broken = config("tirzo-test-cert");
  broken.client_key_pem = "-----BEGIN PRIVATE KEY-----\nS3CR3T\n-----END PRIVATE KEY-----\n";
  client = kube::Client::create(io, broken);
  ASSERT_FALSE(client.has_value());
  EXPECT_NE(client.error().message.find("client key"), std::string::npos);
  EXPECT_EQ(client.error().message.find("S3CR3T"), std::string::npos);
}

}  // namespace
}  // namespace kube_client_tests
