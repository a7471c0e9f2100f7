#include <gtest/gtest.h>

#include "kube/api_path.h"
#include "server_fixture.h"

namespace kube_client_tests {
namespace {

using RequestsTest = ServerTest;

const kube::ApiResource PODS{"", "v1", "pods"};
const kube::ApiResource DEPLOYMENTS{"apps", "v1", "deployments"};

TEST_F(RequestsTest, CreateGetPatchScaleDelete) {
  auto client = make_client(config());
  const auto pods = kube::collection_path(PODS, "default");
  const auto web = kube::object_path(PODS, "default", "web");

  auto created = run(client.create(pods, pod_json("web")));
  ASSERT_TRUE(created.has_value()) << created.error().text();
  EXPECT_NE(created->find("\"uid\""), std::string::npos);

  auto patched = run(client.merge_patch(web, R"({"metadata":{"labels":{"tier":"front"}}})"));
  ASSERT_TRUE(patched.has_value()) << patched.error().text();
  auto fetched = run(client.get(web));
  ASSERT_TRUE(fetched.has_value()) << fetched.error().text();
  EXPECT_NE(fetched->find("\"tier\":\"front\""), std::string::npos) << *fetched;

  const auto worker = kube::object_path(DEPLOYMENTS, "default", "worker");
  server->create(
      R"({"apiVersion":"apps/v1","kind":"Deployment","metadata":{"name":"worker","namespace":"default"},)"
      R"("spec":{"replicas":2,"selector":{"matchLabels":{"app":"w"}},"template":{"metadata":{"labels":{"app":"w"}},)"
      R"("spec":{"containers":[{"name":"main","image":"w"}]}}}})");
  auto scaled = run(client.scale(worker, 0));
  ASSERT_TRUE(scaled.has_value()) << scaled.error().text();
  fetched = run(client.get(worker));
  ASSERT_TRUE(fetched.has_value());
  EXPECT_NE(fetched->find("\"replicas\":0"), std::string::npos) << *fetched;

  auto removed = run(client.remove(web, {0, std::nullopt}));
  ASSERT_TRUE(removed.has_value()) << removed.error().text();
  auto gone = run(client.get(web));
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().kind, kube::ErrorKind::Status);
  EXPECT_EQ(gone.error().code, 404);
  EXPECT_EQ(gone.error().reason, "NotFound");
  EXPECT_NE(gone.error().message.find("web"), std::string::npos) << gone.error().debug_text();

  for (const auto& request : server->requests()) {
    if (request.method == "PATCH" && request.target == worker + "/scale") {
      EXPECT_EQ(request.content_type, "application/merge-patch+json");
      EXPECT_EQ(request.body, R"({"spec":{"replicas":0}})");
    }
  }
}

// A merge patch asks for the server's field validation and keeps its warnings: Warn stores
// without the unknown field and says so, Strict refuses.
TEST_F(RequestsTest, MergePatchAsksForFieldValidationAndKeepsWarnings) {
  auto client = make_client(config());
  const auto web = kube::object_path(PODS, "default", "web");
  server->create(pod_json("web"));
  const std::string mistyped = R"({"spec":{"nodeNamee":"node-1"},"metadata":{"labels":{"a":"b"}}})";

  auto warned = run(client.merge_patch(web, mistyped, kube::FieldValidation::Warn));
  ASSERT_TRUE(warned.has_value()) << warned.error().text();
  EXPECT_EQ(warned->warnings, std::vector<std::string>{R"(unknown field "spec.nodeNamee")"});
  EXPECT_EQ(warned->body.find("nodeNamee"), std::string::npos) << warned->body;
  EXPECT_NE(warned->body.find(R"("a":"b")"), std::string::npos) << warned->body;

  auto refused = run(client.merge_patch(web, mistyped, kube::FieldValidation::Strict));
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().message.find(R"(strict decoding error: unknown field "spec.nodeNamee")"), std::string::npos)
      << refused.error().debug_text();
  const auto requests = server->requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().target, web + "?fieldValidation=Strict");
}

// kube-apiserver reads the query only when the body is empty: a forced delete of a running pod
// whose body carries a precondition goes at once only when its grace period is in the body too.
TEST_F(RequestsTest, DeleteSendsEveryOptionInTheBody) {
  auto client = make_client(config());
  const auto web = kube::object_path(PODS, "default", "web");
  const std::string created = server->create(
      R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"web","namespace":"default"},)"
      R"("spec":{"nodeName":"node-1","terminationGracePeriodSeconds":30,"containers":[{"name":"main","image":"w"}]},)"
      R"("status":{"phase":"Running"}})");
  const auto uid_at = created.find(R"("uid":")") + 7;
  const std::string uid = created.substr(uid_at, created.find('"', uid_at) - uid_at);
  server->clear_requests();
  auto removed = run(client.remove(web, {0, kube::PropagationPolicy::Background, uid}));
  ASSERT_TRUE(removed.has_value()) << removed.error().text();
  EXPECT_FALSE(server->get(web).has_value()) << "a forced delete leaves nothing terminating";
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.front().target, web);
  EXPECT_EQ(requests.front().content_type, "application/json");
  EXPECT_EQ(requests.front().body, kube::delete_options_json({0, kube::PropagationPolicy::Background, uid}));
}

TEST_F(RequestsTest, ListFiltersBySelectorsAndPages) {
  auto client = make_client(config());
  for (int i = 0; i < 5; ++i) {
    server->create(pod_json(fmt::format("p{}", i), "default", i % 2 == 0 ? "even" : "odd"));
  }
  kube::ListParams params;
  params.label_selector = "app in (even)";
  params.limit = 2;
  auto page = run(client.list(kube::collection_path(PODS, "default"), params));
  ASSERT_TRUE(page.has_value()) << page.error().text();
  EXPECT_NE(page->find("\"p0\""), std::string::npos);
  EXPECT_NE(page->find("\"p2\""), std::string::npos);
  EXPECT_EQ(page->find("\"p1\""), std::string::npos);
  EXPECT_NE(page->find("\"continue\""), std::string::npos);
}

TEST_F(RequestsTest, GetsKeepTheirConnectionAndOpenANewOneWhenItWasDropped) {
  auto client = make_client(config());
  server->create(pod_json("web"));
  const auto pods = kube::collection_path(PODS, "default");
  for (int i = 0; i < 3; ++i) {
    auto page = run(client.list(pods, {}));
    ASSERT_TRUE(page.has_value()) << page.error().text();
  }
  EXPECT_EQ(server->connections_accepted(), 1);

  // The server dropped the kept connection: the next GET notices and asks again on a new one.
  server->reset_connections();
  auto again = run(client.get(kube::object_path(PODS, "default", "web")));
  ASSERT_TRUE(again.has_value()) << again.error().text();
  EXPECT_EQ(server->connections_accepted(), 2);

  // Other methods are never sent on a kept connection: one the server closed could not tell
  // whether the change was made.
  auto patched = run(client.merge_patch(kube::object_path(PODS, "default", "web"), R"({"metadata":{"labels":{"a":"b"}}})"));
  ASSERT_TRUE(patched.has_value()) << patched.error().text();
  EXPECT_EQ(server->connections_accepted(), 3);
}

TEST_F(RequestsTest, ErrorsCarryTheStatusAndTransportFailuresSayWhere) {
  auto client = make_client(config());
  server->fail_next(500, 1, "/api/v1/namespaces/default/pods");
  auto failed = run(client.list(kube::collection_path(PODS, "default"), {}));
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().code, 500);
  EXPECT_EQ(failed.error().kind, kube::ErrorKind::Status);

  kube::ClientOptions impatient;
  impatient.read_timeout = std::chrono::milliseconds(100);
  auto slow_client = make_client(config(), impatient);
  server->set_delay(std::chrono::milliseconds(1000));
  auto slow = run(slow_client.get("/api/v1/namespaces"));
  server->set_delay(std::chrono::milliseconds(0));
  ASSERT_FALSE(slow.has_value());
  EXPECT_EQ(slow.error().kind, kube::ErrorKind::Timeout);
  EXPECT_NE(slow.error().text().find("timed out"), std::string::npos) << slow.error().text();

  const auto port = server->port();
  server->stop();
  auto refused = run(client.get("/api/v1/namespaces"));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, kube::ErrorKind::Connect);
  EXPECT_NE(refused.error().text().find(fmt::format("127.0.0.1:{}: ", port)), std::string::npos)
      << refused.error().text();
}

TEST_F(RequestsTest, PodLogsStreamAsBoundedLinesAndFollow) {
  auto client = make_client(config());
  server->create(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"web","namespace":"default"},)"
                 R"("spec":{"nodeName":"node-1","containers":[{"name":"main","image":"nginx"}]},)"
                 R"("status":{"containerStatuses":[{"name":"main","state":{"running":{}}}]}})");
  server->append_log("default", "web", "main", "first\r");
  server->append_log("default", "web", "main", "second-line-cut-here");
  IoThread thread(io);
  std::mutex mutex;
  std::vector<std::string> lines;
  bool ended = false;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        std::string ns = "default";
        std::string pod = "web";
        kube::LogParams params{"main", true, 25, false, false};
        auto stream = co_await client.logs(ns, pod, params, 11);
        if (!stream) {
          const std::lock_guard lock(mutex);
          lines.push_back("error: " + stream.error().text());
          co_return;
        }
        for (;;) {
          auto line = co_await stream->next_line();
          const std::lock_guard lock(mutex);
          if (!line || !*line) {
            ended = true;
            co_return;
          }
          lines.emplace_back(**line);
        }
      },
      asio::detached);
  auto count = [&] {
    const std::lock_guard lock(mutex);
    return lines.size();
  };
  ASSERT_TRUE(eventually([&] { return count() == 2; }));
  server->append_log("default", "web", "main", "third");
  ASSERT_TRUE(eventually([&] { return count() == 3; }));
  const std::lock_guard lock(mutex);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second-line", "third"}));
  EXPECT_FALSE(ended);
}

// An event line is bounded: one just under the bound arrives whole, a longer one ends the
// stream with an error that says why (before, it was taken however long it grew).
TEST_F(RequestsTest, WatchEventLinesAreBounded) {
  constexpr std::size_t LIMIT = std::size_t{16} << 20;
  auto client = make_client(config());
  const auto pod_with_note = [](std::string_view name, std::size_t note) {
    return fmt::format(R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"default",)"
                       R"("annotations":{{"note":"{}"}}}},"spec":{{"containers":[{{"name":"main","image":"nginx"}}]}}}})",
                       name, std::string(note, 'x'));
  };
  server->create(pod_json("a-small"));
  server->create(pod_with_note("b-near", LIMIT - 4096));
  server->create(pod_with_note("c-over", LIMIT));
  std::vector<std::size_t> sizes;
  auto error = run([&]() -> asio::awaitable<std::optional<kube::ApiError>> {
    kube::WatchParams params;
    auto stream = co_await client.watch(kube::collection_path(PODS, "default"), params, std::chrono::seconds(30));
    if (!stream) co_return stream.error();
    for (;;) {
      auto line = co_await stream->next_line();
      if (!line) co_return line.error();
      if (!*line) co_return std::nullopt;
      sizes.push_back((*line)->size());
    }
  }());
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_GT(sizes[1], LIMIT - 4096);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind, kube::ErrorKind::Protocol);
  EXPECT_NE(error->text().find("longer than 16 MiB"), std::string::npos) << error->text();
}

}  // namespace
}  // namespace kube_client_tests
