#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "application/api_request.h"
#include "fixture.h"

namespace operations_tests {
namespace {

using watcher::TaskAction;

// The lines one logs page receives, "container|line".
class Page {
  std::shared_ptr<Recorder> lines_ = std::make_shared<Recorder>();

 public:
  // Shares the recorder: a stream may outlive the page's test body until the backend stops.
  watcher::LogLineCallback callback = std::make_shared<const std::function<void(const std::string&, const std::string&)>>(
      [lines = lines_](const std::string& container, const std::string& line) { lines->add(container + "|" + line); });
  std::vector<std::string> lines() const { return lines_->texts(); }
  // The lines without their time stamps ("<RFC 3339> " after the container).
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& line : lines()) {
      const auto bar = line.find('|');
      const auto space = line.find(' ', bar);
      out.push_back(line.substr(0, bar) == "" || space == std::string::npos
                        ? line
                        : line.substr(0, bar + 1) + line.substr(space + 1));
    }
    return out;
  }
  bool has(std::string_view text) const {
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }

};

// A pod on a node, its containers each running ("") or waiting for the reason given.
std::string pod_json(const std::string& name, const std::vector<std::pair<std::string, std::string>>& containers) {
  std::string specs, statuses;
  for (const auto& [container, waiting] : containers) {
    const char* comma = specs.empty() ? "" : ",";
    specs += fmt::format(R"({}{{"name":"{}","image":"x"}})", comma, container);
    const std::string state = waiting.empty() ? R"("running":{"startedAt":"2026-12-14T08:00:00Z"})"
                                              : fmt::format(R"("waiting":{{"reason":"{}"}})", waiting);
    statuses += fmt::format(R"({}{{"name":"{}","image":"x","ready":{},"restartCount":0,"state":{{{}}}}})", comma,
                            container, waiting.empty(), state);
  }
  return fmt::format(R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"shop"}},)"
                     R"("spec":{{"nodeName":"node-1","containers":[{}]}},"status":{{"containerStatuses":[{}]}}}})",
                     name, specs, statuses);
}

class LogsTest : public OperationsTest {
 protected:
  void SetUp() override {
    OperationsTest::SetUp();
    server_->create(pod_json("multi", {{"a", ""}, {"b", ""}}));
  }
  std::vector<std::string> log_requests() const {
    std::vector<std::string> out;
    for (const auto& r : server_->requests()) {
      if (r.target.find("/log?") != std::string::npos) out.push_back(r.target);
    }
    return out;
  }
};

TEST_F(LogsTest, LinesOfEveryContainerArriveInOrderUntilTheServerEndsThem) {
  for (int i = 0; i < 30; ++i) server_->append_log("shop", "multi", "a", fmt::format("old {}", i));
  server_->clear_requests();
  Page page;
  background_->send_action(TaskAction::WatchLog{"multi", "shop", {"a", "b"}, page.callback});
  ASSERT_TRUE(pump_until([&] { return page.lines().size() == 25; }));
  EXPECT_EQ(log_requests(),
            (std::vector<std::string>{
                "/api/v1/namespaces/shop/pods/multi/log?container=a&follow=true&tailLines=25&timestamps=true",
                "/api/v1/namespaces/shop/pods/multi/log?container=b&follow=true&tailLines=25&timestamps=true"}));
  EXPECT_EQ(page.texts().front(), "a|old 5");
  EXPECT_TRUE(std::regex_match(page.lines().front(), std::regex(R"(a\|\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z old 5)")))
      << page.lines().front();

  // Interleaved lines keep their order and their container; a "\r\n" end is taken off; a
  // huge line is cut short of a broken character; a line that is not UTF-8 is skipped.
  const std::string huge = "x" + [] {
    std::string s;
    for (int i = 0; i < 20000; ++i) s += "\xC3\xA9";
    return s;
  }();
  // Each line is awaited before the next is written: the two containers' streams are
  // separate connections, so only lines written one after the other arrive in that order.
  const auto append = [&](const char* container, const std::string& line, const std::string& seen) {
    server_->append_log("shop", "multi", container, line);
    ASSERT_TRUE(pump_until([&] { return page.has(seen); })) << seen;
  };
  append("a", "first", "a|first");
  append("b", "second", "b|second");
  append("a", "third\r", "a|third");
  server_->append_log("shop", "multi", "b", huge);
  server_->append_log("shop", "multi", "b", "bad \xFF\xFE byte");
  append("b", "after", "b|after");
  auto texts = page.texts();
  const std::vector<std::string> news(texts.begin() + 25, texts.end());
  ASSERT_EQ(news.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(news.begin(), news.begin() + 3),
            (std::vector<std::string>{"a|first", "b|second", "a|third"}));
  const std::string& cut = news[3];
  EXPECT_TRUE(cut.starts_with("b|x\xC3\xA9"));
  EXPECT_LT(cut.size(), huge.size());
  EXPECT_TRUE(cut.ends_with("\xC3\xA9")) << "a cut line keeps whole characters";
  EXPECT_EQ(news[4], "b|after");

  // Deleting the pod closes both streams: the page gets the end marker once.
  server_->remove("/api/v1/namespaces/shop/pods/multi");
  ASSERT_TRUE(pump_until([&] { return page.has("|EOF"); }));
  settle();
  EXPECT_EQ(page.texts().back(), "|EOF");
  EXPECT_EQ(page.texts().size(), 31u);
}

TEST_F(LogsTest, OpeningStopsAtTheFirstContainerThatFails) {
  struct Case {
    const char* what;
    std::vector<std::string> containers;
    std::vector<std::string> requested;  // the container parameter of each request
    std::string reported;                // the only call: "|" + error text prefix, or "|EOF"
  };
  const Case cases[] = {
      {"no containers", {}, {}, "|EOF"},
      {"the second of three unknown", {"a", "nope", "b"}, {"a", "nope"}, "|BadRequest (400): container nope"},
  };
  server_->append_log("shop", "multi", "a", "never shown");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->clear_requests();
    Page page;
    background_->send_action(TaskAction::WatchLog{"multi", "shop", c.containers, page.callback});
    ASSERT_TRUE(pump_until([&] { return !page.lines().empty(); }));
    settle();
    ASSERT_EQ(page.lines().size(), 1u);
    EXPECT_TRUE(page.lines().front().starts_with(c.reported)) << page.lines().front();
    std::vector<std::string> requested;
    for (const auto& target : log_requests()) {
      const auto at = target.find("container=") + 10;
      requested.push_back(target.substr(at, target.find('&', at) - at));
    }
    EXPECT_EQ(requested, c.requested);
  }
}

// A pod of a hundred containers asked for all of them opens a bounded number of streams: those
// of the first containers.
TEST_F(LogsTest, ManyContainersOpenABoundedNumberOfStreams) {
  constexpr std::size_t COUNT = 100;
  std::vector<std::pair<std::string, std::string>> containers;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < COUNT; ++i) {
    names.push_back(fmt::format("c{:03}", i));
    containers.emplace_back(names.back(), "");
  }
  server_->create(pod_json("wide", containers));
  constexpr auto BOUND = TaskAction::WatchLog::MAX_CONTAINERS;
  server_->append_log("shop", "wide", names[BOUND - 1], "last followed");
  server_->append_log("shop", "wide", names[BOUND], "not followed");
  server_->clear_requests();
  Page page;
  background_->send_action(TaskAction::WatchLog{"wide", "shop", names, page.callback});
  ASSERT_TRUE(pump_until([&] { return page.has(names[BOUND - 1] + "|last followed"); }));
  settle();
  EXPECT_EQ(log_requests().size(), BOUND);
  EXPECT_FALSE(page.has(names[BOUND] + "|not followed"));
}

// A container that has not started (an image that cannot be pulled, a wait for the init
// containers) is refused by the kubelet; the page shows that message once, the other containers
// keep streaming, and the container is followed once it runs.
TEST_F(LogsTest, AContainerThatHasNotStartedShowsItsMessageAndIsFollowedOnceItRuns) {
  server_->create(pod_json("mixed", {{"app", ""}, {"proxy", "ImagePullBackOff"}, {"late", "PodInitializing"}}));
  server_->append_log("shop", "mixed", "app", "before");
  Page page;
  background_->send_action(TaskAction::WatchLog{"mixed", "shop", {"app", "proxy", "late"}, page.callback});
  const std::string proxy_waits =
      R"(|BadRequest (400): container "proxy" in pod "mixed" is waiting to start: trying and failing to pull image)";
  const std::string late_waits = R"(|BadRequest (400): container "late" in pod "mixed" is waiting to start: PodInitializing)";
  ASSERT_TRUE(pump_until([&] { return page.has("app|before") && page.has(proxy_waits) && page.has(late_waits); }));
  server_->append_log("shop", "mixed", "app", "while the others wait");
  ASSERT_TRUE(pump_until([&] { return page.has("app|while the others wait"); }));

  server_->upsert(pod_json("mixed", {{"app", ""}, {"proxy", ""}, {"late", "PodInitializing"}}));
  server_->append_log("shop", "mixed", "proxy", "proxy started");
  ASSERT_TRUE(pump_until([&] { return page.has("proxy|proxy started"); }));
  server_->append_log("shop", "mixed", "app", "app still streams");
  server_->append_log("shop", "mixed", "proxy", "proxy streams too");
  ASSERT_TRUE(pump_until([&] { return page.has("app|app still streams") && page.has("proxy|proxy streams too"); }));
  const auto texts = page.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), proxy_waits), 1) << "asked again, the same message is not repeated";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), late_waits), 1);
  EXPECT_FALSE(page.has("|EOF"));
}

// A pod not yet bound to a node has no log to send (204): the page is told once that the pod waits
// for a node, nothing ends, and once a Binding made through the API placed the pod (the node's
// kubelet starts it), both containers stream.
TEST_F(LogsTest, APodWithoutANodeSaysSoOnceAndIsFollowedOnceBound) {
  server_->create(R"({"apiVersion":"v1","kind":"Node","metadata":{"name":"node-2"},"spec":{"podCIDR":"10.244.2.0/24"},)"
                  R"("status":{"conditions":[{"type":"Ready","status":"True"}]}})");
  server_->create(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"unbound","namespace":"shop"},)"
                  R"("spec":{"containers":[{"name":"a","image":"x"},{"name":"b","image":"x"}]},"status":{"phase":"Pending"}})");
  server_->clear_requests();
  Page page, dropped;
  background_->send_action(TaskAction::WatchLog{"unbound", "shop", {"a", "b"}, page.callback});
  background_->send_action(TaskAction::WatchLog{"unbound", "shop", {"a", "b"}, dropped.callback});
  const std::string waits = R"(|pod "unbound" waits for a node: its logs follow once it is scheduled)";
  ASSERT_TRUE(pump_until([&] { return page.has(waits) && dropped.has(waits); }));
  // A page that goes while its pod waits stops asking.
  background_->send_action(TaskAction::DropWatchLog{"unbound", "shop", dropped.callback});
  settle();
  // Asked again while it waits, the pod's first container alone: the answer is the pod's.
  ASSERT_TRUE(pump_until([&] { return log_requests().size() >= 3; }));
  for (const auto& target : log_requests()) EXPECT_NE(target.find("container=a&"), std::string::npos) << target;

  const auto bound = app_test::post_to_api(*server_, "/api/v1/namespaces/shop/pods/unbound/binding",
                                           R"({"apiVersion":"v1","kind":"Binding","metadata":{"name":"unbound"},)"
                                           R"("target":{"kind":"Node","name":"node-2"}})");
  ASSERT_TRUE(bound.has_value()) << bound.error().text();
  server_->append_log("shop", "unbound", "a", "a runs");
  server_->append_log("shop", "unbound", "b", "b runs");
  ASSERT_TRUE(pump_until([&] { return page.has("a|a runs") && page.has("b|b runs"); }));
  server_->append_log("shop", "unbound", "b", "b goes on");
  ASSERT_TRUE(pump_until([&] { return page.has("b|b goes on"); }));
  const auto texts = page.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), waits), 1) << "asked again, the pod's wait is not repeated";
  EXPECT_FALSE(page.has("|EOF"));
  EXPECT_EQ(dropped.texts(), std::vector<std::string>{waits});
}

// Just after a pod came to its node its kubelet has posted no status for its containers: their log
// is "not available" yet. That is shown once and asked again until the containers run, as for a
// container that waits to start, instead of ending the page.
TEST_F(LogsTest, AContainerNotAvailableYetIsAskedAgainUntilItRuns) {
  server_->create(R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"placed","namespace":"shop"},)"
                  R"("spec":{"nodeName":"node-1","containers":[{"name":"a","image":"x"}]},"status":{"phase":"Pending"}})");
  Page page;
  background_->send_action(TaskAction::WatchLog{"placed", "shop", {"a"}, page.callback});
  const std::string unavailable = R"(|BadRequest (400): container "a" in pod "placed" is not available)";
  ASSERT_TRUE(pump_until([&] { return page.has(unavailable); }));

  server_->upsert(pod_json("placed", {{"a", ""}}));
  server_->append_log("shop", "placed", "a", "started");
  ASSERT_TRUE(pump_until([&] { return page.has("a|started"); }));
  const auto texts = page.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), unavailable), 1);
  EXPECT_FALSE(page.has("|EOF"));
}

TEST_F(LogsTest, DroppingOnePageLeavesTheOtherPageOfThePodStreaming) {
  Page first, second;
  background_->send_action(TaskAction::WatchLog{"multi", "shop", {"a"}, first.callback});
  background_->send_action(TaskAction::WatchLog{"multi", "shop", {"a"}, second.callback});
  server_->append_log("shop", "multi", "a", "both");
  ASSERT_TRUE(pump_until([&] { return first.has("a|both") && second.has("a|both"); }));

  background_->send_action(TaskAction::DropWatchLog{"multi", "shop", second.callback});
  settle();
  server_->append_log("shop", "multi", "a", "only first");
  ASSERT_TRUE(pump_until([&] { return first.has("a|only first"); }));
  server_->remove("/api/v1/namespaces/shop/pods/multi");
  ASSERT_TRUE(pump_until([&] { return first.has("|EOF"); }));
  settle();
  EXPECT_EQ(second.texts(), std::vector<std::string>{"a|both"}) << "a dropped stream reports nothing, not even EOF";
}

}  // namespace
}  // namespace operations_tests
