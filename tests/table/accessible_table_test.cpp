// A screen reader's client holding a resource table's objects by their ids (the table, its cells
// and headers, cells of rows since gone, the cell of a place without one) while the rows change
// at random under them: pods come, go and restart (moving in a table sorted by restarts), the
// table is sorted, filtered and shown anew by another table's sort, its selection and current
// row move, the client acts on what it holds, and the screen reader stops and starts. After each
// change every question is asked of every object held, as the AT-SPI bridge asks it: nothing
// crashes, nothing contradicts itself, no cell names another row's object, and every place of
// the table answers with the cell of the row there now. TIRZO_ACCESSIBLE_SEED and
// TIRZO_ACCESSIBLE_STEPS run it longer, with other seeds.

#include <gtest/gtest.h>

#include <QAccessible>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "table_fixture.h"
#include "ui/accessible_questions.h"

namespace {

using controls::table::Table;
using row_set::HandleEvent;
using row_set::RowUid;

const entity::EntityType PODS = entity::EntityType::PodListWithMetrics{};
constexpr int FIRST_PODS = 40;
constexpr int HELD_AT_MOST = 120;

unsigned long number_from_environment(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

// What the client holds: an object's id, and for a cell, the row's object and the column it
// named when the client first read it.
struct Held {
  QAccessible::Id id;
  std::optional<RowUid> row;
  int column = -1;
};

class Client {
 public:
  Client(Table& table, std::mt19937& random) : table_(table), random_(random) {}

  void hold(QAccessible::Id id) {
    if (std::any_of(held_.begin(), held_.end(), [&](const Held& held) { return held.id == id; })) return;
    if (held_.size() >= HELD_AT_MOST) held_.erase(held_.begin() + static_cast<long>(random_() % held_.size()));
    held_.push_back({id, std::nullopt, -1});
    // Read at once, as the bridge hands it out: the row it names now is the one it describes.
    read(held_.back());
  }

  // Every question of every object held; the objects handed out meanwhile are held too, and
  // those whose ids name nothing any more are let go, as a client lets go of them.
  void ask_all() {
    for (std::size_t i = 0; i < held_.size(); ++i) read(held_[i]);
    std::erase_if(held_, [](const Held& held) { return QAccessible::accessibleInterface(held.id) == nullptr; });
  }

  void act() {
    if (held_.empty()) return;
    ui_test::act_on(held_[random_() % held_.size()].id, static_cast<int>(random_() % 60) - 5);
  }

  long questions() const { return questions_; }
  long valid() const { return valid_; }

 private:
  void read(Held& held) {
    const ui_test::Answers answers = ui_test::ask_everything(held.id);
    ++questions_;
    const auto& model = table_.table_model();
    EXPECT_EQ(answers.faults, std::vector<std::string>{});
    for (const auto& cell : answers.cells) {
      EXPECT_EQ(cell.name, model.data(model.index(cell.row, cell.column)).toString())
          << "the cell handed out for " << cell.row << ',' << cell.column;
    }
    if (!answers.self.empty()) {
      const ui_test::CellAnswer& self = answers.self.front();
      const auto now = model.uid_at(self.row);
      EXPECT_TRUE(now.has_value()) << "a valid cell at row " << self.row << " of " << model.rowCount();
      if (!held.row) {
        held.row = now;
        held.column = self.column;
      }
      EXPECT_TRUE(now == held.row) << "a held cell of row " << self.row << " now names another row's object";
      EXPECT_EQ(self.column, held.column);
      EXPECT_EQ(self.name, model.data(model.index(self.row, self.column)).toString());
    }
    for (const QAccessible::Id id : answers.handed) {
      if (held_.size() < HELD_AT_MOST &&
          std::none_of(held_.begin(), held_.end(), [&](const Held& other) { return other.id == id; })) {
        held_.push_back({id, std::nullopt, -1});
      }
    }
    if (answers.valid) ++valid_;
  }

  Table& table_;
  std::mt19937& random_;
  std::vector<Held> held_;
  long questions_ = 0;
  long valid_ = 0;
};

TEST(AccessibleTable, HeldObjectsAnswerSafelyAndTrulyWhileTheRowsChange) {
  common::install_main_thread(std::make_shared<app::QtMainThread>());
  controls::accessible::install();
  const auto seed = static_cast<unsigned>(number_from_environment("TIRZO_ACCESSIBLE_SEED", 72));
  const auto steps = number_from_environment("TIRZO_ACCESSIBLE_STEPS", 600);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  std::map<int, int> restarts;  // the pods listed, by number
  std::vector<entity::Entity> first;
  for (int number = 0; number < FIRST_PODS; ++number) {
    restarts[number] = number % 4;
    first.push_back(table_test::pod(table_test::pod_name(number), table_test::uid(number), {{"app"}}, number % 4));
  }
  auto rows = table_test::listed(PODS, first);
  ui_test::ScreenReader reader(false);
  Table table(controls::style::Style::dark(), rows);
  const auto now = std::chrono::system_clock::now();
  table.set_clock([now] { return now; });
  table.resize(700, 400);
  table.show();
  table.catch_up();
  int next = FIRST_PODS;

  Client client(table, random);
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&table);
  ASSERT_NE(view, nullptr);
  client.hold(QAccessible::uniqueId(view));
  // The cell of a place without one.
  client.hold(QAccessible::uniqueId(view->tableInterface()->cellAt(-1, 0)));

  const auto pick = [&] { return std::next(restarts.begin(), static_cast<long>(random() % restarts.size())); };
  const auto apply = [&](int number) {
    rows.handle(HandleEvent::Apply{table_test::pod(table_test::pod_name(number), table_test::uid(number), {{"app"}},
                                                   restarts[number])});
  };
  long churned = 0;
  for (unsigned long step = 0; step < steps; ++step) {
    switch (random() % 10) {
      case 0:
      case 1:
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
          restarts[next] = static_cast<int>(random() % 5);
          apply(next++);
          ++churned;
        }
        break;
      case 2:
        for (int n = 1 + static_cast<int>(random() % 3); n > 0 && restarts.size() > 5; --n) {
          const auto gone = pick();
          rows.handle(HandleEvent::Delete{table_test::pod(table_test::pod_name(gone->first),
                                                          table_test::uid(gone->first), {{"app"}}, gone->second)});
          restarts.erase(gone);
          ++churned;
        }
        break;
      case 3: {
        const auto restarted = pick();
        restarted->second += 1 + static_cast<int>(random() % 3);
        apply(restarted->first);
        ++churned;
        break;
      }
      case 4:
        table.sortByColumn(static_cast<int>(random() % table.table_model().columnCount()),
                           random() % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        break;
      case 5: {
        static const char* const filters[] = {"", "", "1", "00", "pod-0000", "zz"};
        table.set_filter(QString::fromLatin1(filters[random() % std::size(filters)]));
        break;
      }
      case 6:
        // Another table over the same rows sorts them: this one shows them anew at its next frame.
        rows.sort_by(random() % 2 == 0 ? "restart" : "name", random() % 2 == 0);
        break;
      case 7:
        reader.set_on(random() % 2 == 0);
        break;
      case 8: {
        const int count = table.table_model().rowCount();
        if (count > 0) table.setCurrentIndex(table.table_model().index(static_cast<int>(random() % count), 0));
        break;
      }
      default:
        client.act();
        break;
    }
    if (random() % 3 != 0) table.catch_up();
    client.ask_all();
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "at step " << step;
      break;
    }
  }
  RecordProperty("questions", static_cast<int>(client.questions()));
  RecordProperty("rows_churned", static_cast<int>(churned));
  // The client held valid objects all along: the run asked what a client asks.
  EXPECT_GT(client.valid(), static_cast<long>(steps));
}

}  // namespace
