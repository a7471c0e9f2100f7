// A shell from the entity actions: the launcher gets the command for the pod's container or the
// node, with the window's context and kubeconfig and the names exactly as the cluster gave them;
// other objects start nothing; a launch that fails is logged and notified.

#include "actions_fixture.h"

#include <mutex>
#include <variant>

#include "log/log.h"

namespace actions_test {
namespace {

using entity::EntityType;

// Builds the smallest Node the actions read here: a name and an empty status. The doubled braces
// are fmt's escape for literal braces, so node_json("node-a") yields
// {"apiVersion":"v1","kind":"Node","metadata":{"name":"node-a"},"status":{}}.
std::string node_json(std::string_view name) {
  return fmt::format(R"({{"apiVersion":"v1","kind":"Node","metadata":{{"name":"{}"}},"status":{{}}}})", name);
}

// Records instead of launching. The Actions built by recording_actions push every notification
// into notified_ and every command into launched_. The launcher fails with failure_ whenever it is
// set.
class TerminalActionTest : public ActionsTest {
 protected:
  actions::Actions recording_actions() {
    return actions::Actions(
        background_, [this](const watcher::TaskResult& result) { notified_.push_back(result); },
        [this](const terminal::Command& command) -> std::expected<void, terminal::Error> {
          // The command is recorded before failure_ is checked, so a failed launch still shows in
          // launched_.
          launched_.push_back(command);
          if (failure_) return std::unexpected(*failure_);
          return {};
        });
  }

  std::string kubeconfig() const { return server_->kubeconfig_path().string(); }

  std::vector<terminal::Command> launched_;
  std::vector<watcher::TaskResult> notified_;
  std::optional<terminal::Error> failure_;
};

// Compares the commands field by field within the same alternative; b holding the other
// alternative gives false.
bool same(const terminal::Command& a, const terminal::Command& b) {
  if (const auto* pod = std::get_if<terminal::PodExec>(&a)) {
    const auto* other = std::get_if<terminal::PodExec>(&b);
    return other && pod->kubeconfig == other->kubeconfig && pod->context == other->context &&
           pod->namespace_name == other->namespace_name && pod->pod == other->pod && pod->container == other->container;
  }
  // Whatever is not a PodExec is read as a NodeExec; std::get throws std::bad_variant_access if a
  // holds neither.
  const auto& node = std::get<terminal::NodeExec>(a);
  const auto* other = std::get_if<terminal::NodeExec>(&b);
  return other && node.kubeconfig == other->kubeconfig && node.context == other->context && node.node == other->node;
}

TEST_F(TerminalActionTest, TheLauncherGetsTheCommandOfThePodOrNode) {
  // A container name full of quotes, command substitutions and dash-led words. The expected
  // command holds the very same string, so the action must hand it over unchanged.
  const std::string hostile = "x'; rm -rf ~ $(id) `id` -n --flag";
  struct Case {
    const char* name;
    entity::Entity object;
    // std::nullopt means no container was chosen.
    std::optional<std::string> container;
    // std::nullopt means the launcher must not be called at all.
    std::optional<terminal::Command> expected;
  };
  const auto pod_exec = [&](std::string pod, std::string container) {
    return terminal::kube_pod_exec(kubeconfig(), "tirzo-test-cert", "default", std::move(pod), std::move(container));
  };
  const auto node_exec = [&](std::string node) {
    return terminal::kube_node_exec(kubeconfig(), "tirzo-test-cert", std::move(node));
  };
  const Case cases[] = {
      {"pod row", entity_of(EntityType::PodListWithMetrics{}, pod_json("web-1")), "main", pod_exec("web-1", "main")},
      {"pod object", entity_of(EntityType::PodWithMetric{}, pod_json("web-2")), "side", pod_exec("web-2", "side")},
      {"hostile names pass as data", entity_of(EntityType::PodListWithMetrics{}, pod_json("web-3")), hostile,
       pod_exec("web-3", hostile)},
      {"node row, container ignored", entity_of(EntityType::NodeListWithMetrics{}, node_json("node-a")), "main",
       node_exec("node-a")},
      {"node object", entity_of(EntityType::NodeWithMetric{}, node_json("node-b")), std::nullopt, node_exec("node-b")},
      {"pod without a container", entity_of(EntityType::PodListWithMetrics{}, pod_json("web-4")), std::nullopt,
       std::nullopt},
      {"a deployment", entity_of(EntityType::DeploymentList{}, deployment_json("web", 1)), "main", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so the size check below counts only this case's launch.
    launched_.clear();
    recording_actions().terminal(c.object, c.container);
    // ASSERT ends the test on a mismatch, so front() below is only read when exactly one command
    // was launched.
    ASSERT_EQ(launched_.size(), c.expected ? 1u : 0u);
    if (c.expected) {
      EXPECT_TRUE(same(launched_.front(), *c.expected));
    }
  }
  // Neither a successful launch nor a skipped object notifies anything.
  EXPECT_TRUE(notified_.empty());
}

TEST_F(TerminalActionTest, AFailedLaunchIsLoggedAndNotified) {
  std::mutex mutex;
  std::vector<std::string> lines;
  // The lines of this target only: the backend's worker logs on its own meanwhile.
  logging::ScopedDefault capture(logging::Settings{logging::LevelFilter::Info, false, [&](std::string_view line) {
                                                     if (line.find("Tirzo::actions") == std::string_view::npos) return;
                                                     std::lock_guard lock(mutex);
                                                     lines.emplace_back(line);
                                                   }});
  // Every launch from now on fails with this error; its two other members are left empty.
  failure_ = terminal::Error{terminal::Error::Kind::NoTerminal, {}, {}};
  recording_actions().terminal(entity_of(EntityType::NodeListWithMetrics{}, node_json("node-a")), std::nullopt);

  // The log line carries a fixed prefix before the error's display text, while the notification
  // below carries the display text alone.
  const std::string message = "error open terminal " + failure_->display();
  std::lock_guard lock(mutex);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines.front().find("ERROR"), std::string::npos);
  EXPECT_NE(lines.front().find("Tirzo::actions: " + message), std::string::npos) << lines.front();
  ASSERT_EQ(notified_.size(), 1u);
  const auto* error = notified_.front().get_if<watcher::TaskResult::Error>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, failure_->display());
}

// The Actions are built while the backend exists and used only after background_ is reset; the
// launcher must then stay untouched.
TEST_F(TerminalActionTest, NothingStartsOnceTheBackendIsGone) {
  auto actions = recording_actions();
  background_.reset();
  actions.terminal(entity_of(EntityType::NodeListWithMetrics{}, node_json("node-a")), std::nullopt);
  EXPECT_TRUE(launched_.empty());
}

}  // namespace
}  // namespace actions_test
