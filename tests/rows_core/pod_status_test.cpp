#include <gtest/gtest.h>

#include <string>

#include "background/row_set/entities/pod.h"
#include "background/row_set/entities/pod_status.h"
#include "fixture.h"

namespace {

using row_set::State;
using row_set::entities::pod::Pod;
using Kind = State::Kind;
using namespace rows_core;

// Real pods, each with the word `kubectl get pods` prints for it, in the colour of its category; the
// row's status cell carries the same state.
TEST(PodStatus, RealPodsShowTheirStatusWord) {
  struct Case {
    const char* file;
    Kind kind;
    const char* text;
  };
  const Case cases[] = {
      {"pods/running.json", Kind::Running, "Running"},
      {"pods/pending_unschedulable.json", Kind::Failed, "Unschedulable"},
      {"pods/container_creating.json", Kind::Pending, "ContainerCreating"},
      {"pods/image_pull_backoff.json", Kind::Pending, "ImagePullBackOff"},
      {"pods/init_crash_loop.json", Kind::Failed, "Init:CrashLoopBackOff"},
      {"pods/init_error.json", Kind::Failed, "Init:Error"},
      {"pods/crash_loop_second.json", Kind::Failed, "CrashLoopBackOff"},
      {"pods/oom_killed.json", Kind::Failed, "OOMKilled"},
      {"pods/completed.json", Kind::Terminating, "Completed"},
      {"pods/evicted.json", Kind::Failed, "Evicted"},
      {"pods/terminating.json", Kind::Terminating, "Terminating"},
      {"pods/unknown_node.json", Kind::Failed, "NodeLost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto pod = Pod::from_object(fixture(c.file).value());
    EXPECT_EQ(pod.status.kind(), c.kind);
    EXPECT_EQ(pod.status.text(), c.text);
    const auto status_cell = as<row_set::CellView::State>(cell(pod.row(), Pod::columns(), "status"));
    ASSERT_TRUE(status_cell);
    EXPECT_EQ(status_cell->state, pod.status);
  }
}

// The order of the rule and its fallbacks, on pods cut down to what each step reads.
TEST(PodStatus, RuleOrderAndFallbacks) {
  struct Case {
    const char* name;
    const char* json;
    State expected;
  };
  const Case cases[] = {
      {"a deletion wins over the pod's own failure reason",
       R"({"metadata": {"deletionGracePeriodSeconds": 0}, "status": {"phase": "Failed", "reason": "Evicted"}})",
       State::terminating("Terminated")},
      {"no status", R"({"metadata": {"name": "p"}})", State::unknown()},
      {"no false condition: the phase", R"({"status": {"phase": "Pending", "conditions": [
         {"type": "PodScheduled", "status": "True"}]}})",
       State::pending("Pending")},
      {"Succeeded without a false condition", R"({"status": {"phase": "Succeeded"}})", State::unknown()},
      {"no phase, all conditions true", R"({"status": {"conditions": [{"type": "Ready", "status": "True"}]}})",
       State::unknown()},
      {"the newest false condition explains, untimed ones come last", R"({"status": {"conditions": [
         {"type": "X", "status": "False", "reason": "Untimed"},
         {"type": "Ready", "status": "False", "reason": "Older", "lastTransitionTime": "2025-03-05T10:00:00Z"},
         {"type": "ContainersReady", "status": "False", "reason": "Newer", "lastTransitionTime": "2025-03-05T10:05:00Z"},
         {"type": "Other", "status": "false", "reason": "NotFalse", "lastTransitionTime": "2025-03-05T11:00:00Z"}]}})",
       State::failed("Newer")},
      {"a false condition without reason and no containers",
       R"({"status": {"conditions": [{"type": "PodScheduled", "status": "False"}]}})", State::failed("")},
      {"a running and ready container behind a false readiness gate", R"({"status": {"phase": "Running",
         "conditions": [{"type": "Ready", "status": "False", "reason": "ReadinessGatesNotReady"}],
         "containerStatuses": [{"name": "a", "ready": true, "state": {"running": {}}}]}})",
       State::running()},
      {"a terminated container without a reason", R"({"status": {
         "conditions": [{"type": "Ready", "status": "False"}],
         "containerStatuses": [{"name": "a", "state": {"terminated": {"exitCode": 1}}}]}})",
       State::unknown()},
      {"an empty container state falls back to the condition's reason", R"({"status": {
         "conditions": [{"type": "Ready", "status": "False", "reason": "Unschedulable"}],
         "containerStatuses": [{"name": "a", "state": {}}]}})",
       State::failed("Unschedulable")},
      {"a waiting container without reason", R"({"status": {
         "conditions": [{"type": "Ready", "status": "False"}],
         "containerStatuses": [{"name": "a", "state": {"waiting": {}}}]}})",
       State::pending("Waiting")},
      {"a running sidecar is passed over for the next init container", R"({"status": {
         "conditions": [{"type": "Initialized", "status": "False"}],
         "initContainerStatuses": [
           {"name": "proxy", "started": true, "state": {"running": {}}},
           {"name": "setup", "state": {"waiting": {"reason": "ErrImagePull"}}}],
         "containerStatuses": [{"name": "a", "state": {"waiting": {"reason": "PodInitializing"}}}]}})",
       State::pending("Init:ErrImagePull")},
      {"an init container killed by a signal", R"({"status": {
         "conditions": [{"type": "Initialized", "status": "False"}],
         "initContainerStatuses": [{"name": "setup", "state": {"terminated": {"exitCode": 137, "signal": 9}}}]}})",
       State::failed("Init:Signal:9")},
      {"an init container that exited without a reason", R"({"status": {
         "conditions": [{"type": "Initialized", "status": "False"}],
         "initContainerStatuses": [{"name": "setup", "state": {"terminated": {"exitCode": 3}}}]}})",
       State::failed("Init:ExitCode:3")},
      {"init containers merely not started yet: the main containers explain", R"({"status": {
         "conditions": [{"type": "Initialized", "status": "False"}],
         "initContainerStatuses": [{"name": "setup", "state": {"waiting": {"reason": "PodInitializing"}}}],
         "containerStatuses": [{"name": "a", "state": {"waiting": {"reason": "PodInitializing"}}}]}})",
       State::pending("PodInitializing")},
      {"init failures count only while Initialized is false", R"({"status": {
         "conditions": [{"type": "Ready", "status": "False"}],
         "initContainerStatuses": [{"name": "setup", "state": {"terminated": {"exitCode": 1, "reason": "Error"}}}],
         "containerStatuses": [{"name": "a", "state": {"waiting": {"reason": "InvalidImageName"}}}]}})",
       State::failed("InvalidImageName")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(row_set::entities::pod::pod_status(parse(c.json).value()), c.expected);
  }
}

TEST(PodStatus, ContainerEntries) {
  struct Case {
    const char* json;
    State state;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {R"({"name": "a", "state": {"waiting": {}}})", State::pending("Waiting"), "reason: "},
      {R"({"name": "a", "state": {"waiting": {"reason": "ContainerCreating"}}})", State::pending("ContainerCreating"),
       "ContainerCreating: "},
      {R"({"name": "a", "state": {"waiting": {"reason": "CrashLoopBackOff", "message": "back-off 10s"}}})",
       State::failed("CrashLoopBackOff"), "CrashLoopBackOff: back-off 10s"},
      {R"({"name": "a", "state": {"terminated": {"reason": "Error", "exitCode": 1}}})", State::terminating("Error"),
       std::nullopt},
      {R"({"name": "a", "state": {"terminated": {"exitCode": 0}}})", State::terminating(), std::nullopt},
      {R"({"name": "a", "state": {"running": {}}, "ready": true})", State::running(), std::nullopt},
      {R"({"name": "a"})", State::unknown(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto entry = row_set::entities::pod::container_entry(parse(c.json).value());
    EXPECT_EQ(entry.name, "a");
    EXPECT_EQ(entry.state, c.state);
    EXPECT_EQ(entry.message, c.message);
  }
}

}  // namespace
