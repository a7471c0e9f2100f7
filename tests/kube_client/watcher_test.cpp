/*
 * Runs kube::watch_objects against the in-process test API server and checks that the objects it
 * reports match the server's store. The watch runs on an IoThread and feeds a Mirror; the test
 * thread polls the Mirror under its mutex. The fixture creates the client, starts the thread and
 * spawns the watch bound to a cancellation signal. TearDown cancels the watch and waits for it to
 * return before stopping the thread. The tests stop, restart or fail the server, then count its
 * logged requests by method and target fragment to check listings, watches and back-off.
 */
#include <gtest/gtest.h>

#include <simdjson.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/post.hpp>

#include "kube/api_path.h"
#include "kube/object_value.h"
#include "kube/watcher.h"
#include "server_fixture.h"

namespace kube_client_tests {
namespace {

// simdjson needs padded input, so the text is copied into a padded_string. It returns "?" when
// metadata.name is missing or is not a string.
std::string name_of(std::string_view object) {
  simdjson::ondemand::parser parser;
  const simdjson::padded_string padded(object);
  std::string_view name;
  auto document = parser.iterate(padded);
  if (document["metadata"]["name"].get_string().get(name) != simdjson::SUCCESS) {
    return "?";
  }
  return std::string(name);
}

std::string name_of(const kube::Value& object) { return std::string(object["metadata"]["name"].string_or("?")); }

// What a consumer of the facility would hold: the objects by name, rebuilt on every listing.
class Mirror {
 public:
  // Called on the IO thread while the test thread reads, hence the lock. A listing is built in
  // listing_ and only replaces names_ at InitDone, so objects deleted while the watch could not
  // see them drop out only once the new listing is complete. Failures are kept apart and do not
  // count as events.
  void handle(const kube::WatchItem& item) {
    const std::lock_guard lock(mutex_);
    if (!item) {
      failures_.push_back(item.error());
      return;
    }
    // Counts every successful item, including Init and InitDone. One test uses this count to show
    // that bookmarks never reach the handler.
    ++events_;
    switch (item->kind) {
      case kube::WatchEventKind::Init:
        ++listings_;
        listing_.clear();
        break;
      case kube::WatchEventKind::InitApply:
        listing_.insert(name_of(item->object));
        break;
      case kube::WatchEventKind::InitDone:
        names_ = listing_;
        break;
      case kube::WatchEventKind::Applied:
        names_.insert(name_of(item->object));
        break;
      case kube::WatchEventKind::Deleted:
        names_.erase(name_of(item->object));
        break;
    }
  }

  // Getters return copies taken under the lock, so the test thread keeps no reference into state
  // the IO thread changes.
  std::set<std::string> names() const {
    const std::lock_guard lock(mutex_);
    return names_;
  }
  int listings() const {
    const std::lock_guard lock(mutex_);
    return listings_;
  }
  int events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }
  // The texts of the failures reported, in order.
  std::vector<std::string> errors() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& failure : failures_) texts.push_back(failure.text());
    return texts;
  }
  // Unlike errors(), this keeps each failure's stage and cause for the tests that check them.
  std::vector<kube::WatchError> failures() const {
    const std::lock_guard lock(mutex_);
    return failures_;
  }

 private:
  // Mutable so that the const getters can lock it.
  mutable std::mutex mutex_;
  std::set<std::string> listing_;
  std::set<std::string> names_;
  int listings_ = 0;
  int events_ = 0;
  std::vector<kube::WatchError> failures_;
};

class WatcherTest : public ServerTest {
 protected:
  test_api::ServerOptions server_options() override {
    test_api::ServerOptions options;
    // Frequent bookmarks let the resourceVersion the watcher holds catch up with the server within
    // a test's waits.
    options.bookmark_interval = std::chrono::milliseconds(50);
    return options;
  }

  // Back-off starts at 10 ms and doubles up to 80 ms. A quick_close of 0 means a watch the server
  // ends is resumed without a reported failure unless a test raises it. A silent watch is
  // considered dead 2 s after its time-out.
  static kube::WatchTimings short_timings() {
    kube::WatchTimings timings;
    timings.initial_backoff = std::chrono::milliseconds(10);
    timings.max_backoff = std::chrono::milliseconds(80);
    timings.quick_close = std::chrono::milliseconds(0);
    timings.idle_margin = std::chrono::milliseconds(2000);
    return timings;
  }

  // The client must exist before the coroutine uses it. The coroutine captures this, which is safe
  // only because TearDown waits for it to end. Members are destroyed in reverse order, so the
  // thread stops before the client is destroyed.
  void start(kube::WatchSettings settings, kube::WatchTimings timings = short_timings()) {
    client.emplace(make_client(config()));
    thread.emplace(io);
    asio::co_spawn(
        io,
        [this, settings, timings]() -> asio::awaitable<void> {
          co_await kube::watch_objects(*client, settings, [this](const kube::WatchItem& item) { mirror.handle(item); },
                                       timings);
          // Set only once watch_objects has returned; TearDown waits for this flag.
          finished = true;
        },
        asio::bind_cancellation_slot(cancel.slot(), asio::detached));
  }

  void TearDown() override {
    if (thread) {
      // The signal is emitted from the IO thread because a cancellation_signal must not be used
      // from two threads at once.
      asio::post(io, [this] { cancel.emit(asio::cancellation_type::terminal); });
      EXPECT_TRUE(eventually([this] { return finished.load(); })) << "the watch did not end when cancelled";
      // Destroying the IoThread drops its work guard, stops the context and joins the thread.
      thread.reset();
    }
  }

  // Reads the server's store directly, without going through the client.
  std::set<std::string> server_names(const std::string& collection = "/api/v1/namespaces/default/pods") {
    std::set<std::string> names;
    for (const auto& object : server->list(collection)) {
      names.insert(name_of(object));
    }
    return names;
  }

  // Compares against every pod in the namespace, whatever its labels. Tests therefore call it only
  // while every pod there is one the watch selects.
  bool converged() {
    return eventually([this] { return mirror.names() == server_names(); });
  }

  // Counts logged requests whose method matches and whose target contains the fragment.
  int requests_like(std::string_view method, std::string_view fragment) {
    int count = 0;
    for (const auto& request : server->requests()) {
      count += request.method == method && request.target.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
  }

  static kube::WatchSettings pods() {
    kube::WatchSettings settings;
    settings.collection = kube::collection_path({"", "v1", "pods"}, "default");
    // Long enough that the server does not end watches on its own time-out during a test.
    settings.timeout_seconds = 60;
    return settings;
  }

  Mirror mirror;
  asio::cancellation_signal cancel;
  std::atomic<bool> finished{false};
  std::optional<kube::Client> client;
  std::optional<IoThread> thread;
};

// 25 pods in pages of 10 take 3 list requests (10, 10 and 5). The second and third carry the
// continue token. The pod in namespace "other" is outside the collection.
TEST_F(WatcherTest, ListsInPagesThenFollowsChanges) {
  for (int i = 0; i < 25; ++i) {
    server->create(pod_json(fmt::format("pod-{:02}", i)));
  }
  server->create(pod_json("elsewhere", "other"));
  auto settings = pods();
  settings.page_size = 10;
  settings.label_selector = "app=web";
  start(settings);
  ASSERT_TRUE(converged());
  EXPECT_EQ(mirror.names().size(), 25u);
  EXPECT_EQ(requests_like("GET", "limit=10"), 3);
  EXPECT_EQ(requests_like("GET", "continue="), 2);

  server->create(pod_json("new"));
  server->create(pod_json("filtered-out", "default", "db"));
  server->upsert(pod_json("pod-03", "default", "db"));  // no longer selected: the watch reports it deleted
  server->remove("/api/v1/namespaces/default/pods/pod-04");
  ASSERT_TRUE(eventually([&] {
    auto names = mirror.names();
    return names.contains("new") && !names.contains("pod-03") && !names.contains("pod-04");
  }));
  EXPECT_FALSE(mirror.names().contains("filtered-out"));
  // Every change after the first listing arrived through the watch, with no second Init.
  EXPECT_EQ(mirror.listings(), 1);
  EXPECT_TRUE(mirror.errors().empty());
}

// Creating a pod in another namespace moves the server's resourceVersion without an event for this
// watch, so only a bookmark can bring the watcher that version. After the close, exactly one watch
// must ask for it, and there is no new listing.
TEST_F(WatcherTest, EndedWatchResumesFromTheLastBookmarkWithoutListing) {
  server->create(pod_json("a"));
  start(pods());
  ASSERT_TRUE(converged());
  ASSERT_TRUE(eventually([&] { return server->open_watches() == 1; }));
  const int events = mirror.events();
  server->create(pod_json("unwatched", "other"));  // moves the resourceVersion; bookmarks carry it
  const auto version = server->resource_version();
  ASSERT_TRUE(eventually([&] { return server->bookmarked_version() >= version; }));

  server->close_watches();
  ASSERT_TRUE(eventually([&] { return requests_like("GET", fmt::format("resourceVersion={}", version)) == 1; }));
  EXPECT_EQ(mirror.events(), events) << "bookmarks reach no handler";
  server->create(pod_json("b"));
  ASSERT_TRUE(converged());
  EXPECT_EQ(mirror.listings(), 1);
  // Every GET of /pods except the watches is a listing, and there must be only one.
  EXPECT_EQ(requests_like("GET", "/pods") - requests_like("GET", "watch=true"), 1) << "one listing, then watches";
  EXPECT_TRUE(mirror.errors().empty());
}

// With quick_close at 30 s, a watch that ends soon after opening, having received nothing, counts
// as a failure. It is still resumed by watching again, so there is one listing.
TEST_F(WatcherTest, WatchClosedAtOnceCountsAsFailure) {
  auto settings = pods();
  settings.bookmarks = false;  // a bookmark would count as something received
  start(settings, [] {
    auto timings = short_timings();
    timings.quick_close = std::chrono::seconds(30);
    return timings;
  }());
  ASSERT_TRUE(eventually([&] { return server->open_watches() == 1; }));
  server->close_watches();
  ASSERT_TRUE(eventually([&] { return !mirror.errors().empty(); }));
  EXPECT_NE(mirror.errors().front().find("watch stream failed: the server ended the watch at once"),
            std::string::npos)
      << mirror.errors().front();
  server->create(pod_json("after"));
  ASSERT_TRUE(converged());
  EXPECT_EQ(mirror.listings(), 1);
}

TEST_F(WatcherTest, GoneListsAgainAndDropsWhatVanished) {
  server->create(pod_json("stays"));
  server->create(pod_json("goes"));
  start(pods());
  ASSERT_TRUE(converged());
  // Changes the watch cannot see, then a history that no longer reaches back: the watch from
  // the last version starts and its one event is an ERROR with a 410 Status, as kube-apiserver's
  // watch cache answers it.
  server->stop();
  server->remove("/api/v1/namespaces/default/pods/goes");
  server->create(pod_json("comes"));
  // The watcher's last version now gets a 410, which forces a new listing.
  server->expire_resource_versions();
  server->restart();
  ASSERT_TRUE(eventually([&] { return mirror.listings() >= 2; }));
  ASSERT_TRUE(converged());
  // "goes" is dropped because the new listing replaces the names at InitDone.
  EXPECT_EQ(mirror.names(), (std::set<std::string>{"comes", "stays"}));
  // Stopping the server may reset the open watch: that failure is reported, a 410 never is.
  for (const auto& failure : mirror.failures()) {
    EXPECT_NE(failure.cause.code, 410) << "a 410 lists again without a failure: " << failure.text();
  }
}

// The cases run in turn on the same watch, so the expected listing counts add up. A 410 event
// lists again with nothing reported. A 500 event lists again and reports a failure. A dropped
// connection resumes without listing, so the count stays at 3. Each case creates a pod so that
// convergence shows the watch works again.
TEST_F(WatcherTest, ErrorEventsListAgainAndBrokenStreamsResume) {
  server->create(pod_json("a"));
  start(pods());
  ASSERT_TRUE(converged());
  struct Case {
    const char* name;
    std::function<void()> fault;
    int listings;
    const char* error;  // nullptr: nothing reported
  };
  const Case cases[] = {
      {"410 event", [&] { server->fail_watches(410); }, 2, nullptr},
      {"500 event", [&] { server->fail_watches(500); }, 3, "error returned by the API server during watch: "},
      {"dropped connection", [&] { server->reset_connections(); }, 3, "watch stream failed: "},
  };
  int pod = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(eventually([&] { return server->open_watches() == 1; }));
    // The count of failures before the fault, to compare against afterwards.
    const auto errors = mirror.errors().size();
    c.fault();
    server->create(pod_json(fmt::format("p{}", ++pod)));
    ASSERT_TRUE(converged());
    ASSERT_TRUE(eventually([&] { return mirror.listings() == c.listings; }));
    const auto now = mirror.errors();
    if (c.error == nullptr) {
      EXPECT_EQ(now.size(), errors);
    } else {
      ASSERT_EQ(now.size(), errors + 1);
      EXPECT_NE(now.back().find(c.error), std::string::npos) << now.back();
    }
  }
}

TEST_F(WatcherTest, ServerErrorsBackOffThenRecover) {
  server->create(pod_json("a"));
  // The path fragment also matches watch requests. Here the first four list attempts fail and the
  // fifth succeeds.
  server->fail_next(500, 4, "/api/v1/namespaces/default/pods");
  start(pods());
  ASSERT_TRUE(converged());
  const auto failures = mirror.failures();
  ASSERT_EQ(failures.size(), 4u);
  for (const auto& failure : failures) {
    const auto error = failure.text();
    EXPECT_NE(error.find("failed to perform initial object list: "), std::string::npos) << error;
    EXPECT_EQ(failure.stage, kube::WatchStage::InitialList) << error;
    EXPECT_EQ(failure.cause.kind, kube::ErrorKind::Status) << error;
    EXPECT_EQ(failure.cause.code, 500) << error;
  }

  // Failures of the watch itself keep the listing: no second Init.
  ASSERT_TRUE(eventually([&] { return server->open_watches() == 1; }));
  // These three failures hit the watches that follow the close. Together with the four list
  // failures they make 7 errors, still with one listing.
  server->fail_next(503, 3, "/api/v1/namespaces/default/pods");
  server->close_watches();
  server->create(pod_json("b"));
  ASSERT_TRUE(converged());
  EXPECT_EQ(mirror.listings(), 1);
  EXPECT_EQ(mirror.errors().size(), 7u);
}

// A server that answers 410 forever, as a status or as an ERROR event.
class GoneForeverTest : public WatcherTest, public ::testing::WithParamInterface<test_api::ApiServer::WatchFault> {};

// Runs once with the 410 answered as an HTTP status and once as an ERROR event in the stream.
TEST_P(GoneForeverTest, ListsAtOnceThenBacksOff) {
  server->create(pod_json("a"));
  server->set_watch_fault(GetParam());
  auto timings = short_timings();
  timings.initial_backoff = std::chrono::milliseconds(100);
  timings.max_backoff = std::chrono::milliseconds(400);
  // No jitter, so the waits are exactly 100, 200, 400, 400 … ms.
  timings.jitter = 0;
  const auto started = std::chrono::steady_clock::now();
  start(pods(), timings);
  // The first 410 lists again at once and reports nothing; the next ones are failures that
  // wait 100, 200, 400, 400 … ms: about ten listings in two seconds, not hundreds. A busy
  // machine only makes them fewer, so the few come whenever they come.
  ASSERT_TRUE(eventually([&] { return mirror.listings() >= 4; }));
  std::this_thread::sleep_until(started + std::chrono::seconds(2));
  const int listings = mirror.listings();
  const auto errors = mirror.errors();
  EXPECT_GE(listings, 4);
  EXPECT_LE(listings, 10);
  // The first 410 relists without a report, and each later listing's watch adds one failure. So
  // errors equal listings − 1 once the newest watch has failed, and listings − 2 before it has.
  EXPECT_GE(static_cast<int>(errors.size()), listings - 2);
  EXPECT_LE(static_cast<int>(errors.size()), listings - 1);
  const char* expected = GetParam() == test_api::ApiServer::WatchFault::Status
                             ? "error starting watch: Expired (410)"
                             : "error returned by the API server during watch: Expired (410)";
  for (const auto& error : errors) EXPECT_NE(error.find(expected), std::string::npos) << error;
  server->set_watch_fault(test_api::ApiServer::WatchFault::None);
  server->create(pod_json("b"));
  EXPECT_TRUE(converged());
}

INSTANTIATE_TEST_SUITE_P(StatusOrEvent, GoneForeverTest,
                         ::testing::Values(test_api::ApiServer::WatchFault::Status,
                                           test_api::ApiServer::WatchFault::ErrorEvent));

TEST_F(WatcherTest, ShortWatchesBackOffWhateverTheyDelivered) {
  server->create(pod_json("a"));
  // With quick_close at 500 ms, such a watch counts as ended at once even though it delivered a
  // bookmark. It then waits out the back-off (100, 200, 400 … ms) before watching again, never
  // listing again.
  server->set_watch_fault(test_api::ApiServer::WatchFault::OneEvent);  // one bookmark, then the end
  auto timings = short_timings();
  timings.initial_backoff = std::chrono::milliseconds(100);
  timings.max_backoff = std::chrono::milliseconds(400);
  timings.quick_close = std::chrono::milliseconds(500);
  const auto started = std::chrono::steady_clock::now();
  start(pods(), timings);
  ASSERT_TRUE(eventually([&] { return requests_like("GET", "watch=true") >= 3; }));
  std::this_thread::sleep_until(started + std::chrono::seconds(2));
  const int watches = requests_like("GET", "watch=true");
  EXPECT_GE(watches, 3);
  // Back-off starting at 100 ms and capped at 400 ms allows about eight re-opens in 2 s, hence the
  // bound of 9.
  EXPECT_LE(watches, 9) << "a watch that ends at once is re-opened only after the back-off";
  EXPECT_EQ(mirror.listings(), 1) << "a short watch is watched again from its resourceVersion";
  ASSERT_FALSE(mirror.errors().empty());
  EXPECT_NE(mirror.errors().front().find("the server ended the watch at once"), std::string::npos);
}

// status fails every list; max_backoff is the ceiling on the wait; min_lists and max_lists bound
// the list requests seen in 2.5 s.
struct RetryAfterCase {
  int status;
  std::chrono::milliseconds max_backoff;
  int min_lists;
  int max_lists;
};

class RetryAfterTest : public WatcherTest, public ::testing::WithParamInterface<RetryAfterCase> {};

// The test server asks for one second on 429 and 503; the back-off alone would try eight
// times in 2.5 s (10, 20, 40 … ms).
TEST_P(RetryAfterTest, IsTheWaitUpToTheLongestBackoff) {
  const auto& c = GetParam();
  // 1000 failures are more than the test can use up, so every list in the window fails.
  server->fail_next(c.status, 1000, "/api/v1/namespaces/default/pods");
  auto timings = short_timings();
  timings.max_backoff = c.max_backoff;
  const auto started = std::chrono::steady_clock::now();
  start(pods(), timings);
  ASSERT_TRUE(eventually([&] { return requests_like("GET", "/pods") >= c.min_lists; }));
  std::this_thread::sleep_until(started + std::chrono::milliseconds(2500));
  const int lists = requests_like("GET", "/pods");
  EXPECT_GE(lists, c.min_lists);
  EXPECT_LE(lists, c.max_lists);
}

// Under a 5 s ceiling the server's 1 s wait applies, giving lists at about 0, 1 and 2 s (2 to 4
// allowed). Under a 100 ms ceiling the wait is capped at 100 ms, giving a few dozen lists at most.
INSTANTIATE_TEST_SUITE_P(Statuses, RetryAfterTest,
                         ::testing::Values(RetryAfterCase{429, std::chrono::seconds(5), 2, 4},
                                           RetryAfterCase{503, std::chrono::seconds(5), 2, 4},
                                           // the ceiling bounds the server's wait
                                           RetryAfterCase{429, std::chrono::milliseconds(100), 12, 40}));

TEST_F(WatcherTest, SilentConnectionIsDeadAfterTheTimeoutAndMargin) {
  server->create(pod_json("a"));
  auto settings = pods();
  // A 1 s time-out plus a 300 ms margin means about 1.3 s of silence marks the connection dead.
  settings.timeout_seconds = 1;
  settings.bookmarks = false;
  auto timings = short_timings();
  timings.idle_margin = std::chrono::milliseconds(300);
  // The server holds the watch open past its time-out and sends nothing: a connection lost
  // in a sleep looks the same.
  server->set_watch_fault(test_api::ApiServer::WatchFault::Silent);
  start(settings, timings);
  ASSERT_TRUE(eventually([&] { return !mirror.errors().empty(); }, std::chrono::seconds(10)));
  EXPECT_NE(mirror.errors().front().find("watch stream failed: "), std::string::npos) << mirror.errors().front();
  server->set_watch_fault(test_api::ApiServer::WatchFault::None);
  ASSERT_TRUE(eventually([&] { return requests_like("GET", "watch=true") >= 2; }));
  server->create(pod_json("b"));
  EXPECT_TRUE(converged());
  // The dead connection is replaced by a new watch from the last version, not by a new listing.
  EXPECT_EQ(mirror.listings(), 1);
}

// While the server is stopped, one pod is created and the listed pod is removed, so the watcher
// must see both after the restart.
TEST_F(WatcherTest, FollowsTheServerThroughARestart) {
  server->create(pod_json("before"));
  start(pods());
  ASSERT_TRUE(converged());
  server->stop();
  server->create(pod_json("during"));
  server->remove("/api/v1/namespaces/default/pods/before");
  // Connections to the stopped server are refused, and each refusal is reported as a failure.
  ASSERT_TRUE(eventually([&] { return !mirror.errors().empty(); })) << "the watcher meets the stopped server";
  server->restart();
  ASSERT_TRUE(converged());
  EXPECT_EQ(mirror.names(), (std::set<std::string>{"during"}));
  EXPECT_FALSE(mirror.errors().empty()) << "the refused connections are reported";
}

}  // namespace
}  // namespace kube_client_tests
