// An object that turns unreadable in a work window: the list tab's row says that it could not be
// read and why (in the failed colour), the detail tab open on it says so instead of its older
// elements while its YAML page shows the object as the cluster sent it, and the window gets one
// notification for several unreadable events. Read again, both show it as before.

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>

#include "app/controls/hyper_link_event.h"
#include "app/controls/table/cell_text.h"
#include "app/panels/entity/entity_pages.h"
#include "app/panels/entity/entity_view.h"
#include "app/panels/entity/source_view.h"
#include "app/shell/notification_list.h"
#include "app/shell/notifications.h"
#include "work_window.h"

namespace {

using ::entity::EntityType;
using panels::entity::EntityView;
using panels::entity::EntityViewState;
using panels_test::WorkWindow;

constexpr char REASON[] = "spec.replicas: expected integer";

std::string stateful_set_json(std::string_view replicas, int event = 0) {
  return fmt::format(
      R"({{"apiVersion":"apps/v1","kind":"StatefulSet","metadata":{{"name":"zz-web","namespace":"default","annotations":{{"n":"{1}"}}}},)"
      R"("spec":{{"replicas":{0},"serviceName":"zz-web","selector":{{"matchLabels":{{"app":"zz-web"}}}},)"
      R"("template":{{"metadata":{{"labels":{{"app":"zz-web"}}}},"spec":{{"containers":[{{"name":"app","image":"nginx"}}]}}}}}},)"
      R"("status":{{"replicas":3,"readyReplicas":2,"currentReplicas":3}}}})",
      replicas, event);
}

// The cells of the row named `name`, as the table draws their texts, an age as "age" (its text
// moves on with the clock); none when no row is.
std::optional<std::vector<QString>> row_texts(const controls::table::Table& table, const QString& name) {
  const auto& model = table.table_model();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.data(model.index(row, 0)).toString() != name) continue;
    std::vector<QString> texts;
    for (int column = 0; column < model.columnCount(); ++column) {
      const auto cell = model.cell(row, column);
      const bool age = cell && std::holds_alternative<row_set::CellView::Age>(cell->value);
      texts.push_back(age ? QString("age") : model.data(model.index(row, column)).toString());
    }
    return texts;
  }
  return std::nullopt;
}

std::optional<row_set::CellView> cell_of(const controls::table::Table& table, const QString& name, int column) {
  const auto& model = table.table_model();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.data(model.index(row, 0)).toString() == name) return model.cell(row, column);
  }
  return std::nullopt;
}

// The texts of the labels on a page.
std::vector<QString> label_texts(const QWidget* page) {
  std::vector<QString> texts;
  if (page == nullptr) return texts;
  for (const auto* label : page->findChildren<QLabel*>()) texts.push_back(label->text());
  return texts;
}

bool has(const std::vector<QString>& texts, const QString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(UnreadableObjectTest, TheRowAndTheDetailTabSayItCouldNotBeReadUntilItReadsAgain) {
  WorkWindow window;
  auto& server = window.server();
  server.create(stateful_set_json("3"));
  auto& left = window.panel(0);
  left.show_entity(EntityType::StatefulSetList{});
  auto* list = WorkWindow::listed(left);
  ASSERT_NE(list, nullptr);
  const auto& table = *list->table();
  ASSERT_TRUE(ui_test::wait_until([&] { return row_texts(table, "zz-web").has_value(); }));
  const auto readable = *row_texts(table, "zz-web");
  ASSERT_EQ(readable.at(1), "default");
  ASSERT_EQ(readable.at(2), "2/3");

  // The detail tab beside it, opened from the row's name.
  left.split();
  auto& right = window.panel(1);
  const auto target = std::get<row_set::CellView::TitleLink>(cell_of(table, "zz-web", 0)->value).target;
  right.show_entity(controls::hyper_link::HyperLinkEvent{*target, 0});
  auto* detail = dynamic_cast<EntityView*>(right.shown_entity()->view.data());
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(ui_test::wait_until([&] { return detail->state() == EntityViewState::Detail && detail->object(); }));
  auto* detail_page = qobject_cast<QScrollArea*>(detail->page());
  ASSERT_NE(detail_page, nullptr);

  auto& notes = window.work()->notifications()->items();
  const int notes_before = notes.rowCount();
  const QString unreadable_title = panels::entity::unreadable_text(*target);
  const auto says_unreadable = [&] {
    const auto texts = label_texts(detail->page());
    return has(texts, unreadable_title) && has(texts, REASON);
  };
  // Several events of the unreadable object.
  for (int event = 1; event <= 3; ++event) {
    server.upsert(stateful_set_json(R"("three")", event));
    ASSERT_TRUE(ui_test::wait_until([&] {
      const auto* object = detail->object() ? detail->object()->get_if<::entity::Entity::Unreadable>() : nullptr;
      return object != nullptr && object->object.metadata()["annotations"]["n"].string() == std::to_string(event);
    }));
  }
  ASSERT_TRUE(ui_test::wait_until([&] {
    const auto texts = row_texts(table, "zz-web");
    return texts && texts->at(2) == QString("could not be read: ") + REASON;
  }));
  const auto unreadable = *row_texts(table, "zz-web");
  EXPECT_EQ(unreadable.at(1), "default");
  for (std::size_t column = 3; column < unreadable.size(); ++column) EXPECT_EQ(unreadable[column], "") << column;
  const auto style = controls::style::Style::dark();
  EXPECT_EQ(controls::table::cell_text_color(*cell_of(table, "zz-web", 2), style), style.status.failed);
  EXPECT_TRUE(std::holds_alternative<row_set::CellView::WarnLink>(cell_of(table, "zz-web", 0)->value));

  EXPECT_TRUE(ui_test::wait_until(says_unreadable)) << ::testing::PrintToString(label_texts(detail->page()).size());
  EXPECT_EQ(detail->state(), EntityViewState::Detail);
  EXPECT_FALSE(detail_page->isVisible());
  ASSERT_TRUE(ui_test::wait_until([&] { return notes.rowCount() > notes_before; }));
  EXPECT_EQ(notes.rowCount(), notes_before + 1);
  EXPECT_EQ(notes.at(0).title(), "error convert");
  EXPECT_EQ(notes.at(0).message(),
            fmt::format(R"(StatefulSet zz-web in namespace "default" could not be read ({}))", REASON));

  // The YAML page shows the object as the cluster sent it, the value that does not read included.
  ASSERT_TRUE(detail->show_page(EntityViewState::Source));
  ASSERT_NE(detail->source_view(), nullptr);
  EXPECT_TRUE(detail->source_view()->text().contains("replicas: three"));
  ASSERT_TRUE(detail->show_page(EntityViewState::Detail));
  EXPECT_TRUE(says_unreadable());

  // Read again: the row and the detail page as before, and no further notification.
  server.upsert(stateful_set_json("3"));
  EXPECT_TRUE(ui_test::wait_until([&] { return row_texts(table, "zz-web") == readable; }));
  EXPECT_TRUE(ui_test::wait_until([&] { return detail->page() == detail_page && detail_page->isVisible(); }));
  EXPECT_TRUE(detail->object()->is<::entity::Entity::StatefulSet>());
  EXPECT_FALSE(says_unreadable());
  EXPECT_EQ(notes.rowCount(), notes_before + 1);
}

}  // namespace
