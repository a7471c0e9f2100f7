// Jobs and cron jobs as table rows, with the job status words `kubectl get jobs` prints.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "background/row_set/column_sets.h"
#include "support.h"

namespace {

using entity::EntityType;
using row_set::State;
using namespace rows_kinds;

TEST(BatchRows, TablesShowProgressStateAndSchedule) {
  const std::vector<RowCase> jobs = {
      {"done", {"done", "etl", "3/3", "Complete", "2024-05-01T01:00:00+00:00"}},
      {"running", {"running", "etl", "1/3", "Running", "2024-05-01T02:00:00+00:00"}},
      {"resumed", {"resumed", "etl", "1/1", "Complete", "2024-05-01T03:00:00+00:00"}},
      {"resumed-running", {"resumed-running", "etl", "0/2", "Running", "2024-05-01T04:00:00+00:00"}},
      {"paused", {"paused", "etl", "0/2", "Suspended", "2024-05-01T05:00:00+00:00"}},
      {"broken", {"broken", "etl", "0/1", "Failed", "2024-05-01T06:00:00+00:00"}},
      // Only the exact status "True" counts.
      {"lower-case", {"lower-case", "etl", "0/1", "Running", "2024-05-01T07:00:00+00:00"}},
  };
  expect_table(rows("batch.json", "jobs", EntityType::JobList{}), EntityType::JobList{}, jobs);

  const std::vector<RowCase> cron_jobs = {
      {"nightly",
       {"nightly", "etl", "0 2 * * *", "true", "2", "2024-05-01T02:00:00+00:00", "2024-04-01T00:00:00+00:00"}},
      {"never",
       {"never", "etl", "*/5 * * * *", "false", "0", "-", "2024-04-02T00:00:00+00:00"}},
  };
  expect_table(rows("batch.json", "cron_jobs", EntityType::CronJobList{}), EntityType::CronJobList{}, cron_jobs);
}

// A cron job that was never scheduled has no last schedule: its cell is the absent "-" (kubectl
// prints <none>), never the time since 1970, and it sorts where the oldest times sort.
TEST(BatchRows, LastScheduleIsAbsentUntilTheFirstSchedule) {
  struct Case {
    const char* name;
    const char* status;  // the object's status, or nullptr for none
    std::optional<std::string> time;  // the sort text of an age cell; absent: the "-" cell
  };
  const Case cases[] = {
      {"scheduled", R"({"lastScheduleTime":"2024-05-01T02:00:00Z"})", "2024-05-01T02:00:00+00:00"},
      {"epoch", R"({"lastScheduleTime":"1970-01-01T00:00:00Z"})", "1970-01-01T00:00:00+00:00"},
      {"no-status", nullptr, std::nullopt},
      {"empty-status", "{}", std::nullopt},
      {"null-time", R"({"lastScheduleTime":null})", std::nullopt},
      {"only-running", R"({"active":[{"kind":"Job","name":"j-1","namespace":"etl"}]})", std::nullopt},
  };
  const EntityType view = EntityType::CronJobList{};
  row_set::DataRows table(view, row_set::column_set(view));
  const auto column = table.pos("last schedule");
  ASSERT_TRUE(column.has_value());
  table.sort_by("last schedule", true);
  int uid = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto json = fmt::format(
        R"({{"apiVersion":"batch/v1","kind":"CronJob","metadata":{{"name":"{}","namespace":"etl",)"
        R"("uid":"7a1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3b{:02}","creationTimestamp":"2024-04-01T00:00:00Z"}},)"
        R"("spec":{{"schedule":"@hourly","jobTemplate":{{"spec":{{}}}}}}{}}})",
        c.name, ++uid, c.status ? fmt::format(R"(,"status":{})", c.status) : std::string{});
    const auto object = kube::Object::parse(json);
    ASSERT_TRUE(object.has_value()) << json;
    auto entity = converted(view, object->value());
    const auto row = row_set::RowData::from(entity);
    ASSERT_GT(row.cells.size(), *column);
    const auto& cell = row.cells[*column].value;
    if (c.time) {
      ASSERT_TRUE(std::holds_alternative<row_set::CellView::Age>(cell));
      EXPECT_EQ(row.cells[*column].val(), *c.time);
    } else {
      ASSERT_TRUE(std::holds_alternative<row_set::CellView::Title>(cell));
      EXPECT_EQ(std::get<row_set::CellView::Title>(cell).text, "-");
    }
    table.push(std::move(entity));
  }

  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& row : table.get_rows()) out.push_back(row.meta.name);
    return out;
  };
  const std::vector<std::string> ascending{"no-status", "empty-status", "null-time", "only-running", "epoch",
                                           "scheduled"};
  EXPECT_EQ(names(), ascending);
  table.sort_by("last schedule", false);
  EXPECT_EQ(names(), (std::vector<std::string>{"scheduled", "epoch", "no-status", "empty-status", "null-time",
                                               "only-running"}));
}

TEST(BatchRows, JobStatesColourTheirWords) {
  const auto jobs = rows("batch.json", "jobs", EntityType::JobList{});
  struct Case {
    const char* name;
    State state;
  };
  const Case cases[] = {
      {"done", State::running("Complete")},   {"running", State::running("Running")},
      {"paused", State::pending("Suspended")}, {"broken", State::failed("Failed")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::get<row_set::CellView::Status>(row_named(jobs, c.name).cells[3].value).states,
              std::vector<State>{c.state});
  }
}

TEST(BatchRows, TargetsIdentifyTheObject) {
  const auto jobs = rows("batch.json", "jobs", EntityType::JobList{});
  EXPECT_EQ(row_named(jobs, "done").meta.entity_type,
            EntityType(EntityType::Job{"7a1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a01", "done", "etl",
                                       entity::LabelSelector{{{{"batch.kubernetes.io/controller-uid",
                                                                "7a1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a01"}}},
                                                             std::nullopt}}));
  // A job without a selector selects no pods.
  EXPECT_EQ(row_named(jobs, "running").meta.entity_type,
            EntityType(EntityType::Job{"7a1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a02", "running", "etl", std::nullopt}));

  const auto cron_jobs = rows("batch.json", "cron_jobs", EntityType::CronJobList{});
  const auto& nightly = row_named(cron_jobs, "nightly");
  EXPECT_EQ(EntityType::from(nightly.raw),
            EntityType(EntityType::CronJob{"7a1c2f3a-4b5d-4e6f-8a7b-9c0d1e2f3a11", "nightly", "etl"}));
  EXPECT_TRUE(nightly.raw.get_if<entity::Entity::CronJobList>()->record.suspend);
}

}  // namespace
