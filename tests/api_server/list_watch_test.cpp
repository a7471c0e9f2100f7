// Paging, selectors and watches as the list/watch facility of our client relies on them.
#include <algorithm>
#include <thread>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

std::string pod(const std::string& name, const std::string& app, const std::string& node, const std::string& phase,
                const char* tier = nullptr) {
  std::string labels = R"("app":")" + app + "\"";
  if (tier != nullptr) labels += R"(,"tier":")" + std::string(tier) + "\"";
  return R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":")" + name +
         R"(","namespace":"default","labels":{)" + labels + R"(}},"spec":{"nodeName":")" + node +
         R"(","containers":[{"name":"main","image":"nginx"}]},"status":{"phase":")" + phase + "\"}}";
}

std::vector<std::string> names(const json::value& list) {
  std::vector<std::string> out;
  for (const auto& item : list.at("items").as_array()) out.emplace_back(item.at("metadata").at("name").as_string());
  return out;
}

// The events of a finished watch body: (type, name or resourceVersion of a bookmark).
std::vector<std::pair<std::string, std::string>> events(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t start = 0;
  while (start < body.size()) {
    const auto end = body.find('\n', start);
    const json::value event = json::parse(body.substr(start, end - start));
    const std::string type(event.at("type").as_string());
    const auto& meta = event.at("object").at("metadata");
    out.emplace_back(type, std::string(type == "BOOKMARK" ? meta.at("resourceVersion").as_string()
                                                          : meta.at("name").as_string()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

using Events = std::vector<std::pair<std::string, std::string>>;

// The last event of a finished watch body.
json::value last_event(const std::string& body) {
  return json::parse(body.substr(body.rfind('\n', body.size() - 2) + 1));
}

class ListWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_api::ServerOptions options;
    options.bookmark_interval = std::chrono::milliseconds(100);
    server_ = ApiServer::start(options);
    server_->upsert(pod("p1", "web", "node-1", "Running", "front"));
    server_->upsert(pod("p2", "web", "node-2", "Running"));
    server_->upsert(pod("p3", "db", "node-1", "Pending", "back"));
    server_->upsert(pod("p4", "db", "node-2", "Running", "back"));
    server_->upsert(pod("p5", "cache", "node-1", "Failed"));
  }

  json::value get(const std::string& target) {
    const Answer a = request(*server_, "GET", target);
    EXPECT_EQ(a.status, 200) << a.body;
    return json::parse(a.body);
  }

  std::unique_ptr<ApiServer> server_;
};

TEST_F(ListWatchTest, ListPagesUntilNoContinueIsLeft) {
  const json::value first = get("/api/v1/namespaces/default/pods?limit=2");
  EXPECT_EQ(names(first), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(first.at("metadata").at("remainingItemCount"), 3);
  const std::string version(first.at("metadata").at("resourceVersion").as_string());
  const std::string token(first.at("metadata").at("continue").as_string());

  server_->upsert(pod("p0", "web", "node-1", "Running"));  // sorts before the cursor: not on later pages
  const json::value second = get("/api/v1/namespaces/default/pods?limit=2&continue=" + token);
  EXPECT_EQ(names(second), (std::vector<std::string>{"p3", "p4"}));
  EXPECT_EQ(second.at("metadata").at("resourceVersion").as_string(), version);
  const json::value last =
      get("/api/v1/pods?limit=2&continue=" + std::string(second.at("metadata").at("continue").as_string()));
  EXPECT_EQ(names(last), (std::vector<std::string>{"p5"}));
  EXPECT_FALSE(last.at("metadata").as_object().contains("continue"));

  server_->expire_resource_versions();
  const Answer expired = request(*server_, "GET", "/api/v1/namespaces/default/pods?limit=2&continue=" + token);
  EXPECT_EQ(expired.status, 410);
  EXPECT_EQ(json::parse(expired.body).at("reason"), "Expired");
}

// As metrics-server, the metrics API answers every record at once: a limit pages nothing.
TEST_F(ListWatchTest, TheMetricsApiPagesNothing) {
  for (const char* name : {"p1", "p2", "p3"}) {
    server_->upsert(std::string(R"({"kind":"PodMetrics","apiVersion":"metrics.k8s.io/v1beta1","metadata":{"name":")") +
                    name + R"(","namespace":"default"},"containers":[]})");
  }
  const json::value list = get("/apis/metrics.k8s.io/v1beta1/namespaces/default/pods?limit=2");
  EXPECT_EQ(names(list), (std::vector<std::string>{"p1", "p2", "p3"}));
  EXPECT_FALSE(list.at("metadata").as_object().contains("continue"));
}

TEST_F(ListWatchTest, SelectorsFilterAsTheApiServerDoes) {
  struct Case {
    std::string query;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"labelSelector=app%3Dweb", {"p1", "p2"}},
      {"labelSelector=app%21%3Dweb", {"p3", "p4", "p5"}},
      {"labelSelector=app%20in%20(db,cache)", {"p3", "p4", "p5"}},
      {"labelSelector=app%20notin%20(db),tier", {"p1"}},
      {"labelSelector=!tier", {"p2", "p5"}},
      {"labelSelector=tier%3Dback,app%3D%3Ddb", {"p3", "p4"}},
      {"fieldSelector=metadata.name%3Dp3", {"p3"}},
      {"fieldSelector=spec.nodeName%3Dnode-1", {"p1", "p3", "p5"}},
      {"fieldSelector=spec.nodeName%3Dnode-1,status.phase!%3DRunning", {"p3", "p5"}},
      {"fieldSelector=metadata.namespace%3Dother", {}},
      {"fieldSelector=spec.nodeName%3Dnode-2&labelSelector=app%3Ddb", {"p4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(names(get("/api/v1/pods?" + c.query)), c.expected);
  }
}

TEST_F(ListWatchTest, EventsSelectByInvolvedObject) {
  for (const auto& [name, kind, object] : {std::tuple{"e1", "Pod", "p1"}, {"e2", "Pod", "p2"}, {"e3", "Node", "p1"}}) {
    server_->upsert(R"({"apiVersion":"v1","kind":"Event","metadata":{"name":")" + std::string(name) +
                    R"(","namespace":"default"},"involvedObject":{"kind":")" + kind + R"(","name":")" + object +
                    R"("},"reason":"Started","type":"Normal","source":{"component":"kubelet"}})");
  }
  EXPECT_EQ(names(get("/api/v1/namespaces/default/events?fieldSelector=involvedObject.kind%3DPod,involvedObject.name%3Dp1")),
            std::vector<std::string>{"e1"});
  EXPECT_EQ(names(get("/api/v1/events?fieldSelector=source%3Dkubelet,type%3DNormal")).size(), 3u);
}

// As on real API servers, the items of a built-in kind's list carry neither apiVersion nor kind;
// one object read alone and the objects of watch events carry both.
TEST_F(ListWatchTest, ListItemsLeaveOutTheirTypeWhereEventsCarryIt) {
  server_->upsert(R"({"metadata":{"name":"web","namespace":"default"},"kind":"Deployment","apiVersion":"apps/v1",)"
                  R"("spec":{"selector":{"matchLabels":{"app":"web"}}}})");
  for (const std::string path : {"/api/v1/namespaces/default/pods", "/apis/apps/v1/deployments"}) {
    SCOPED_TRACE(path);
    const json::value list = get(path);
    ASSERT_FALSE(list.at("items").as_array().empty());
    for (const auto& item : list.at("items").as_array()) {
      EXPECT_FALSE(item.as_object().contains("kind")) << item;
      EXPECT_FALSE(item.as_object().contains("apiVersion")) << item;
      EXPECT_TRUE(item.as_object().contains("metadata")) << item;
    }
  }
  const json::value one = get("/apis/apps/v1/namespaces/default/deployments/web");
  EXPECT_EQ(one.at("kind"), "Deployment");
  EXPECT_EQ(one.at("apiVersion"), "apps/v1");
  const Answer watch = request(*server_, "GET", "/api/v1/namespaces/default/pods?watch=1&timeoutSeconds=1");
  const json::value event = json::parse(watch.body.substr(0, watch.body.find('\n')));
  EXPECT_EQ(event.at("object").at("kind"), "Pod");
  EXPECT_EQ(event.at("object").at("apiVersion"), "v1");
}

TEST_F(ListWatchTest, WatchReplaysChangesAfterItsVersionAndExpires) {
  const std::string from = std::to_string(server_->resource_version());
  server_->upsert(pod("p6", "web", "node-1", "Pending"));
  server_->upsert(pod("p6", "db", "node-1", "Running"));   // leaves app=web
  server_->upsert(pod("p6", "web", "node-1", "Running"));  // comes back
  server_->remove("/api/v1/namespaces/default/pods/p6");

  const Answer all = request(*server_, "GET", "/api/v1/namespaces/default/pods?watch=1&timeoutSeconds=1&resourceVersion=" + from);
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(events(all.body), (Events{{"ADDED", "p6"}, {"MODIFIED", "p6"}, {"MODIFIED", "p6"}, {"DELETED", "p6"}}));
  const Answer web = request(
      *server_, "GET", "/api/v1/pods?watch=1&timeoutSeconds=1&labelSelector=app%3Dweb&resourceVersion=" + from);
  EXPECT_EQ(events(web.body), (Events{{"ADDED", "p6"}, {"DELETED", "p6"}, {"ADDED", "p6"}, {"DELETED", "p6"}}));
  const Answer initial = request(*server_, "GET", "/api/v1/pods?watch=1&timeoutSeconds=1&fieldSelector=spec.nodeName%3Dnode-2");
  EXPECT_EQ(events(initial.body), (Events{{"ADDED", "p2"}, {"ADDED", "p4"}}));

  // As kube-apiserver's watch cache: the stream starts, its one event is the 410.
  server_->expire_resource_versions();
  const Answer expired = request(*server_, "GET", "/api/v1/pods?watch=1&resourceVersion=" + from);
  EXPECT_EQ(expired.status, 200);
  const json::value error = json::parse(expired.body);
  EXPECT_EQ(error.at("type"), "ERROR");
  EXPECT_EQ(error.at("object").at("kind"), "Status");
  EXPECT_EQ(error.at("object").at("code"), 410);
  EXPECT_EQ(error.at("object").at("reason"), "Expired");
  EXPECT_TRUE(std::string(error.at("object").at("message").as_string()).starts_with("too old resource version: "));
}

TEST_F(ListWatchTest, BookmarksCarryTheCurrentVersionOnlyWhenAllowed) {
  const std::string now = std::to_string(server_->resource_version());
  const Answer with = request(*server_, "GET", "/api/v1/pods?watch=1&timeoutSeconds=1&allowWatchBookmarks=true&resourceVersion=" + now);
  const auto seen = events(with.body);
  ASSERT_FALSE(seen.empty());
  for (const auto& [type, version] : seen) {
    EXPECT_EQ(type, "BOOKMARK");
    EXPECT_EQ(version, now);
  }
  const Answer without = request(*server_, "GET", "/api/v1/pods?watch=1&timeoutSeconds=1&resourceVersion=" + now);
  EXPECT_EQ(without.body, "");
}

TEST_F(ListWatchTest, FaultsAreInjectedWhereAsked) {
  server_->fail_next(429, 2, "/api/v1/namespaces/default/pods");
  EXPECT_EQ(request(*server_, "GET", "/api/v1/nodes").status, 200);  // another path is not hit
  const Answer limited = request(*server_, "GET", "/api/v1/namespaces/default/pods");
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.retry_after, "1");
  EXPECT_EQ(request(*server_, "GET", "/api/v1/namespaces/default/pods/p1").status, 429);
  EXPECT_EQ(request(*server_, "GET", "/api/v1/namespaces/default/pods").status, 200);
  server_->fail_next(500);
  EXPECT_EQ(json::parse(request(*server_, "GET", "/api").body).at("reason"), "InternalError");

  // An open watch ends cleanly when closed, and at the socket when connections are reset.
  Answer closed;
  std::thread watcher([&] { closed = request(*server_, "GET", "/api/v1/pods?watch=1&resourceVersion=0"); });
  while (server_->open_watches() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server_->close_watches();
  watcher.join();
  EXPECT_EQ(closed.status, 200);
  EXPECT_EQ(events(closed.body).size(), 5u);

  Answer errored;
  std::thread failing([&] { errored = request(*server_, "GET", "/api/v1/pods?watch=1&resourceVersion=0"); });
  while (server_->open_watches() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server_->fail_watches(410);
  failing.join();
  const json::value error = last_event(errored.body);
  EXPECT_EQ(error.at("type"), "ERROR");
  EXPECT_EQ(error.at("object").at("code"), 410);
  EXPECT_EQ(error.at("object").at("reason"), "Expired");

  bool failed = false;
  std::thread dropped([&] {
    try {
      request(*server_, "GET", "/api/v1/pods?watch=1&resourceVersion=0");
    } catch (const std::exception&) {
      failed = true;
    }
  });
  while (server_->open_watches() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server_->reset_connections();
  dropped.join();
  EXPECT_TRUE(failed);

  const auto port = server_->port();
  server_->stop();
  EXPECT_ANY_THROW(request(*server_, "GET", "/api"));
  server_->restart();
  EXPECT_EQ(server_->port(), port);
  EXPECT_EQ(names(get("/api/v1/pods")).size(), 5u);

  const auto recorded = server_->requests();
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back().method, "GET");
  EXPECT_EQ(recorded.back().target, "/api/v1/pods");
  EXPECT_TRUE(recorded.back().authenticated);
}

// A watch meets the fault in force when it arrived, whole: a fault changed while the watch is
// being answered neither swaps its failure nor leaves it a healthy stream that never ends.
TEST_F(ListWatchTest, AWatchMeetsTheFaultInForceWhenItArrived) {
  server_->set_watch_fault(ApiServer::WatchFault::ErrorEvent, 500);
  server_->set_delay(std::chrono::milliseconds(500));
  Answer answer;
  std::thread watcher([&] { answer = request(*server_, "GET", "/api/v1/pods?watch=1&resourceVersion=0"); });
  const auto arrived = [&] {
    const auto recorded = server_->requests();
    return std::any_of(recorded.begin(), recorded.end(),
                       [](const auto& r) { return r.target.find("watch=1") != std::string::npos; });
  };
  while (!arrived()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server_->set_watch_fault(ApiServer::WatchFault::Status, 503);
  watcher.join();
  server_->set_delay(std::chrono::milliseconds(0));
  ASSERT_EQ(answer.status, 200) << answer.body;
  const json::value error = last_event(answer.body);
  EXPECT_EQ(error.at("type"), "ERROR");
  EXPECT_EQ(error.at("object").at("code"), 500);
}

}  // namespace
}  // namespace api_server_test
