#include <gtest/gtest.h>

#include "kube/detail/exec_plugin.h"

namespace kube_client_tests {
namespace {

TEST(ExecCredential, ReadsTokenAndExpiryAndRefusesOtherOutputWithoutEchoingIt) {
  constexpr std::string_view V1 = "client.authentication.k8s.io/v1";
  struct Case {
    const char* name;
    std::string json;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {"token", R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential","status":{"token":"S3CR3T"}})",
       nullptr},
      {"expiry", R"({"kind":"ExecCredential","apiVersion":"client.authentication.k8s.io/v1",
                     "status":{"expirationTimestamp":"2030-01-02T03:04:05.5+01:00","token":"S3CR3T"}})",
       nullptr},
      {"other version",
       R"({"apiVersion":"client.authentication.k8s.io/v1beta1","kind":"ExecCredential","status":{"token":"S3CR3T"}})",
       "returned an apiVersion other than"},
      {"no token", R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential","status":{}})",
       "returned no token"},
      {"certificate only",
       R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential","status":{"clientCertificateData":"S3CR3T","clientKeyData":"S3CR3T"}})",
       "client certificate, which is not supported"},
      {"bad expiry",
       R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential","status":{"token":"S3CR3T","expirationTimestamp":"S3CR3T"}})",
       "expirationTimestamp that is not an RFC 3339 time"},
      {"token not text",
       R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential","status":{"token":["S3CR3T"]}})",
       "token that is not a text"},
      {"not json", "S3CR3T", "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto credential = kube::detail::parse_exec_credential(c.json, V1);
    if (c.error == nullptr) {
      ASSERT_TRUE(credential.has_value()) << credential.error();
      EXPECT_EQ(credential->token, "S3CR3T");
    } else {
      ASSERT_FALSE(credential.has_value());
      EXPECT_NE(credential.error().find(c.error), std::string::npos) << credential.error();
      EXPECT_EQ(credential.error().find("S3CR3T"), std::string::npos) << credential.error();
    }
  }
  const auto with_expiry = kube::detail::parse_exec_credential(cases[1].json, V1);
  ASSERT_TRUE(with_expiry && with_expiry->expiration);
  using namespace std::chrono;
  EXPECT_EQ(*with_expiry->expiration, sys_days(year(2030) / 1 / 2) + hours(2) + minutes(4) + seconds(5));
}

}  // namespace
}  // namespace kube_client_tests
