/*
 * Checks the debug_text of each TaskAction kind and of Task against a table of cases. Most kinds
 * show only their name, or their name with a pod name or cron job. A Patch shows the start of its
 * text quoted, with quotes and newlines escaped. A Task never shows its namespace.
 */
#include <gtest/gtest.h>

#include "background/watcher/task_action.h"

namespace background_tests {
namespace {

using entity::EntityType;
using watcher::Task;
using watcher::TaskAction;

TEST(TaskActionDebugText, ShowsOnlyTheNamedParts) {
  const EntityType cron_job = EntityType::CronJob{"0b7d5f4e-2c1a-4d6e-9f00-1a2b3c4d5e6f", "nightly", "ops"};
  // A Task with no namespace, whose debug text the final check compares with a namespaced one.
  const Task pods{std::nullopt, EntityType::PodList{}, nullptr};
  struct Case {
    TaskAction action;
    std::string text;
  };
  // A Patch keeps at most ten bytes of its text: "apiVersion: batch/v1" becomes "apiVersion",
  // exactly ten bytes. The shorter "a: \"b\"\n" shows whole, with its quotes and newline escaped.
  const Case cases[] = {
      {TaskAction::EntityWatch{pods}, "EntityWatch(Pods)"},
      {TaskAction::Stop{}, "Stop"},
      {TaskAction::Patch{cron_job, "", "apiVersion: batch/v1", nullptr}, R"(Patch("apiVersion"))"},
      {TaskAction::Patch{cron_job, "", "a: \"b\"\n", nullptr}, R"(Patch("a: \"b\"\n"))"},
      // The tenth byte falls inside "é": the text stops before it.
      {TaskAction::Patch{cron_job, "", "kind: Podé", nullptr}, R"(Patch("kind: Pod"))"},
      {TaskAction::WatchLog{"web-1", "shop", {"app", "sidecar"}, nullptr}, "WatchLog(web-1)"},
      {TaskAction::DropWatchLog{"web-1", "shop", nullptr}, "DropWatchLog(web-1)"},
      {TaskAction::DropEntityWatch{pods}, "DropEntityWatch"},
      {TaskAction::DeleteEntity{{cron_job, cron_job}, true}, "DeleteEntity"},
      {TaskAction::Scale{cron_job, 7}, "Scale"},
      {TaskAction::Restart{cron_job}, "Restart"},
      {TaskAction::CronJobSuspendResume{cron_job, true}, "CronJobSuspendResume(" + cron_job.to_string() + ") = true"},
      {TaskAction::CronJobSuspendResume{cron_job, false}, "CronJobSuspendResume(" + cron_job.to_string() + ") = false"},
      {TaskAction::CronJobTrigger{cron_job}, "CronJobTrigger(" + cron_job.to_string() + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // SCOPED_TRACE names the expected text, so a failure shows which case broke.
    EXPECT_EQ(c.action.debug_text(), c.text);
  }
  // The namespace of a Task never shows.
  EXPECT_EQ((Task{"shop", EntityType::PodList{}, nullptr}.debug_text()), pods.debug_text());
}

}  // namespace
}  // namespace background_tests
