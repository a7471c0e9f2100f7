#include <gtest/gtest.h>

#include "kube/api_path.h"
#include "kube/url.h"

namespace kube_client_tests {
namespace {

TEST(ApiPaths, AddressCoreGroupsNamespacesAndSubresourcesWithEncodedNames) {
  const kube::ApiResource pods{"", "v1", "pods"};
  const kube::ApiResource deployments{"apps", "v1", "deployments"};
  const kube::ApiResource nodes{"", "v1", "nodes"};
  EXPECT_EQ(kube::collection_path(pods, "default"), "/api/v1/namespaces/default/pods");
  EXPECT_EQ(kube::collection_path(nodes, ""), "/api/v1/nodes");
  EXPECT_EQ(kube::object_path(deployments, "ns", "web", "scale"), "/apis/apps/v1/namespaces/ns/deployments/web/scale");
  // Outside text never leaves its path segment.
  EXPECT_EQ(kube::object_path(pods, "a/../b", "x?watch=true"), "/api/v1/namespaces/a%2F..%2Fb/pods/x%3Fwatch%3Dtrue");
}

TEST(ApiPaths, QueriesEncodeSelectorsAndKeepParameterOrder) {
  kube::ListParams list;
  list.label_selector = "app in (a,b),!canary";
  list.field_selector = "involvedObject.kind=Pod,involvedObject.name=x&y";
  list.limit = 500;
  list.continue_token = "abc+/=";
  EXPECT_EQ(kube::list_query(list),
            "?labelSelector=app%20in%20%28a%2Cb%29%2C%21canary"
            "&fieldSelector=involvedObject.kind%3DPod%2CinvolvedObject.name%3Dx%26y&limit=500&continue=abc%2B%2F%3D");
  EXPECT_EQ(kube::list_query({}), "");

  kube::WatchParams watch;
  watch.resource_version = "42";
  watch.timeout_seconds = 300;
  EXPECT_EQ(kube::watch_query(watch), "?watch=true&resourceVersion=42&timeoutSeconds=300&allowWatchBookmarks=true");
  EXPECT_EQ(kube::log_query({"main", true, 25, true, false}), "?container=main&follow=true&tailLines=25&timestamps=true");
}

TEST(ApiPaths, DeleteOptionsCarryEveryOptionGiven) {
  struct Case {
    kube::DeleteParams params;
    const char* body;
  };
  const Case cases[] = {
      {{}, R"({"kind":"DeleteOptions","apiVersion":"v1"})"},
      {{0, kube::PropagationPolicy::Background, "u-1"},
       R"({"kind":"DeleteOptions","apiVersion":"v1","gracePeriodSeconds":0,"propagationPolicy":"Background",)"
       R"("preconditions":{"uid":"u-1"}})"},
      {{30, kube::PropagationPolicy::Orphan, std::nullopt},
       R"({"kind":"DeleteOptions","apiVersion":"v1","gracePeriodSeconds":30,"propagationPolicy":"Orphan"})"},
      {{std::nullopt, kube::PropagationPolicy::Foreground, "\"}"},
       R"({"kind":"DeleteOptions","apiVersion":"v1","propagationPolicy":"Foreground","preconditions":{"uid":"\"}"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(kube::delete_options_json(c.params), c.body);
  }
}

TEST(Urls, ParseServerAndProxyAddresses) {
  struct Case {
    const char* text;
    bool ok;
    const char* host = "";
    int port = 0;
    const char* path = "";
  };
  const Case cases[] = {
      {"https://example.com", true, "example.com", 443, ""},
      {"https://10.0.0.1:6443/k8s/clusters/c-1/", true, "10.0.0.1", 6443, "/k8s/clusters/c-1"},
      {"HTTP://[fd00::1]:8080", true, "fd00::1", 8080, ""},
      {"https://host:0", false},
      {"https://host:65536", false},
      {"https://host:", false},
      {"https://", false},
      {"example.com:443", false},
      {"https://ex ample.com", false},
      {"https://[::1", false},
      {"https://host/path?query", false},
      {"ftp://host", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = kube::parse_url(c.text);
    ASSERT_EQ(url.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(url->host, c.host);
      EXPECT_EQ(url->port, c.port);
      EXPECT_EQ(url->path, c.path);
    }
  }
  const auto proxy = kube::parse_url("http://a%3Ab:c%2Fd@proxy:3128");
  ASSERT_TRUE(proxy.has_value());
  EXPECT_EQ(proxy->username, "a:b");
  EXPECT_EQ(proxy->password, "c/d");
  const auto broken = kube::parse_url("http://user:S3CR3T%zz@proxy");
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().find("S3CR3T"), std::string::npos);
}

}  // namespace
}  // namespace kube_client_tests
