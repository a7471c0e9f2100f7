/*
 * Checks the status words and cell values that table rows are built from. State::from maps an
 * exact status word to a category and keeps the word as its text. CellView variants report a type
 * id through id() and a sort text through val(). rfc3339_sort_text writes times with only the
 * fraction digits they need. CellView::from turns an optional object reference into a plain title
 * or a link. Each case table is walked under SCOPED_TRACE, so a failure names the case that broke.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "background/row_set/cell_view.h"
#include "background/row_set/state.h"

using row_set::CellView;
using row_set::State;
using Kind = State::Kind;

// Categories do not follow the spelling of the words: "Complete" is Running, while "Completed" is
// Terminating.
TEST(State, StatusWordsGiveTheirCategoryAndText) {
  struct Case {
    std::string word;
    Kind kind;
    std::string text;
  };
  const Case cases[] = {
      {"Pending", Kind::Pending, "Pending"},
      {"Progressing", Kind::Pending, "Progressing"},
      {"Bound", Kind::Running, "Bound"},
      {"Complete", Kind::Running, "Complete"},
      {"Completed", Kind::Terminating, "Completed"},
      {"Terminated", Kind::Terminating, "Terminated"},
      {"Unschedulable", Kind::Failed, "Unschedulable"},
      // Byte for byte: no case folding, no trimming.
      {"running", Kind::Unknown, "Unknown"},
      {"Running ", Kind::Unknown, "Unknown"},
      {"", Kind::Unknown, "Unknown"},
  };
  for (const auto& c : cases) {
    // The trace carries the input word, so a failing case names it even though the loop has only
    // one pair of checks.
    SCOPED_TRACE(c.word);
    // A word that matches nothing exactly, even one that differs only in case or by a trailing
    // space, gives Unknown with the text "Unknown" rather than the word itself.
    const auto state = State::from(c.word);
    EXPECT_EQ(state.kind(), c.kind);
    EXPECT_EQ(state.text(), c.text);
  }
}

// A state built without a word shows its category name as its text. Equality also compares the
// word, so running("Ready") equals from("Ready") but not a bare running().
TEST(State, TextWithoutWordIsTheCategoryAndEqualityCountsTheWord) {
  EXPECT_EQ(State::failed().text(), "Failed");
  EXPECT_EQ(State::failed("CrashLoopBackOff").text(), "CrashLoopBackOff");
  EXPECT_EQ(State::unknown().text(), "Unknown");
  EXPECT_EQ(State::running("Ready"), State::from("Ready"));
  EXPECT_NE(State::running("Ready"), State::running());
  // Two states without words differ by their category alone.
  EXPECT_NE(State::running(), State::pending());
}

// List variants join their items with one space and give empty text when they have no items.
// Containers gives its item count, here 12. Ratio writes both numbers around a slash, even when
// the first is negative.
TEST(CellView, TypeIdsAndSortTexts) {
  using namespace std::chrono;
  // The workload is only a link target; neither the id nor the sort text of a link cell shows it.
  const auto workload = entity::EntityType::Workload{};
  struct Case {
    std::string label;
    CellView cell;
    std::string id;
    std::string val;
  };
  const std::vector<Case> cases = {
      {"empty", CellView::Empty{}, "", ""},
      {"title", CellView::Title{"web-0"}, "title", "web-0"},
      {"multiple", CellView::TitleMultiple{"a long text"}, "title_multiple", "a long text"},
      {"link", CellView::TitleLink{"db", workload}, "title_link", "db"},
      {"warn", CellView::Warn{"api", std::vector<CellView::Warning>{{"Reason", "message"}}}, "warn", "api"},
      {"warn link", CellView::WarnLink{"api", {}, workload}, "warn_link", "api"},
      {"status", CellView::Status{{State::running("Ready"), State::pending()}}, "states", "Ready Pending"},
      {"empty status", CellView::Status{}, "states", ""},
      {"tags", CellView::Tags{{"v1", "v2beta1"}}, "tags", "v1 v2beta1"},
      {"empty tags", CellView::Tags{}, "tags", ""},
      {"containers", CellView::Containers{std::vector<row_set::cell_view::Container>(12)}, "containers", "12"},
      {"state", CellView::State{State::failed("OOMKilled")}, "state", "OOMKilled"},
      {"ratio", CellView::Ratio{-1, 3}, "ratio", "-1/3"},
      {"age", CellView::Age{CellView::Time{sys_days{2025y / March / 5} + 14h + 7min + 9s}}, "age",
       "2025-03-05T14:07:09+00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // An Age at a whole second gets no fraction digits in its sort text, only the +00:00 offset.
    EXPECT_EQ(c.cell.id(), c.id);
    EXPECT_EQ(c.cell.val(), c.val);
  }
}

// The fraction is kept exact, but trailing zeros are dropped in groups of three. 500ms gives .500,
// 1us gives six digits and 1ns nine. 120ms + 5us gives .120005 because its microsecond digit must
// stay.
TEST(CellView, AgeSortTextWritesTheFewestExactFractionDigits) {
  using namespace std::chrono;
  const CellView::Time base{sys_days{2025y / March / 5} + 14h + 7min + 9s};
  struct Case {
    nanoseconds fraction;
    std::string text;
  };
  const Case cases[] = {
      {500ms, "2025-03-05T14:07:09.500+00:00"},
      {1us, "2025-03-05T14:07:09.000001+00:00"},
      {1ns, "2025-03-05T14:07:09.000000001+00:00"},
      {120ms + 5us, "2025-03-05T14:07:09.120005+00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(row_set::rfc3339_sort_text(base + c.fraction), c.text);
  }
  // A default-constructed Time is the clock's epoch, and it is written without a fraction.
  EXPECT_EQ(row_set::rfc3339_sort_text(CellView::Time{}), "1970-01-01T00:00:00+00:00");
}

TEST(CellView, LinkCellOfAnObjectReference) {
  using entity::EntityType;
  using row_set::cell_view::ObjectReference;
  // With no reference there is nothing to link, so the cell reads "-".
  EXPECT_EQ(CellView::from(std::nullopt).val(), "-");

  // A Deployment reference becomes a plain Title that reads "-", even though the reference carries
  // the name "web".
  const auto deployment = CellView::from(ObjectReference{"Deployment", "web", "prod", "u1"});
  ASSERT_TRUE(std::holds_alternative<CellView::Title>(deployment.value));
  EXPECT_EQ(deployment.val(), "-");

  // A Pod reference without a name still links by its uid and namespace. The missing name becomes
  // "-" in both the text and the target.
  const auto pod = CellView::from(ObjectReference{"Pod", std::nullopt, "prod", "u2"});
  const auto* link = std::get_if<CellView::TitleLink>(&pod.value);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->text, "-");
  EXPECT_EQ(link->target, (EntityType::PodWithMetric{"u2", "-", "prod"}));

  // A claim with no namespace and no uid still links; the missing parts become empty strings in
  // its target.
  const auto claim = CellView::from(ObjectReference{"PersistentVolumeClaim", "data", std::nullopt, std::nullopt});
  link = std::get_if<CellView::TitleLink>(&claim.value);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->target, (EntityType::PersistentVolumeClaim{"", "data", ""}));

  // Rows are moved in and out of tables: a cell moved from still links where it did.
  auto moved = claim;
  // The cell is read again after the move, and the test expects it to keep its TitleLink and
  // target, while taken reads the name "data".
  const auto taken = std::move(moved);
  link = std::get_if<CellView::TitleLink>(&moved.value);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->target, (EntityType::PersistentVolumeClaim{"", "data", ""}));
  EXPECT_EQ(taken.val(), "data");
}
