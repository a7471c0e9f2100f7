// Where the keyboard goes in a work window when the control that had it goes with its tab: it
// lands on a control that Tab reaches, inside the panel, never on nothing or on a page that takes
// no focus itself (a screen reader would hear a nameless pane, or nothing). Nor does a page
// being built show a window of its own for a moment: a window manager would hand it the keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>

#include "app/panels/entity/entity_view.h"
#include "work_window.h"

namespace {

using panels_test::PODS;
using panels_test::WorkWindow;

const ::entity::EntityType NODES = ::entity::EntityType::NodeListWithMetrics{};

// Every window that shows while it is installed, by its class and its first child's.
class ShownWindows final : public QObject {
 public:
  ShownWindows() { QApplication::instance()->installEventFilter(this); }

  std::vector<std::string> shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      const auto* child = watched->findChild<QWidget*>();
      shown.push_back(std::string(watched->metaObject()->className()) + " holding " +
                      (child != nullptr ? child->metaObject()->className() : "nothing"));
    }
    return false;
  }
};

// Opens the first row of the panel's shown list in the list's place, through its name's link,
// the table having the keyboard first; the detail tab once it shows its object.
panels::entity::EntityView* open_first_row(panels::Entities& panel) {
  auto* list = WorkWindow::listed(panel);
  if (list == nullptr) return nullptr;
  auto* table = list->table();
  if (!ui_test::wait_until([&] { return table->table_model().rowCount() > 0; })) return nullptr;
  // A press on the row's last cell gives the table the keyboard; its name's link then opens the
  // object in the list's place.
  const auto& model = table->table_model();
  ui_test::click(table->viewport(), table->visualRect(model.index(0, model.columnCount() - 1)).center());
  if (!table->hasFocus()) return nullptr;
  const QRect name = table->visualRect(model.index(0, 0));
  ui_test::click(table->viewport(), QPoint(name.left() + 12, name.center().y()));
  auto* detail = dynamic_cast<panels::entity::EntityView*>(panel.shown_entity()->view.data());
  if (detail == nullptr ||
      !ui_test::wait_until([&] { return detail->state() == panels::entity::EntityViewState::Detail; }))
    return nullptr;
  return detail;
}

// The control that has the keyboard, as a failure tells it.
std::string focus_told() {
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return "nothing";
  return std::string(focus->metaObject()->className()) + " '" + focus->objectName().toStdString() + "'" +
         ((focus->focusPolicy() & Qt::TabFocus) == Qt::TabFocus ? "" : ", which Tab never reaches");
}

// Whether a control that Tab reaches, inside `part`, has the keyboard.
bool tab_stop_in(const QWidget& part) {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && part.isAncestorOf(focus) && (focus->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
         focus->isVisible();
}

TEST(KeptFocus, ARowOpenedInPlaceOfItsListGivesTheKeyboardToTheDetailTab) {
  WorkWindow window;
  auto& panel = window.panel(0);
  window.click_sidebar(PODS);
  auto* detail = open_first_row(panel);
  ASSERT_NE(detail, nullptr) << focus_told();
  EXPECT_TRUE(ui_test::wait_until([&] { return tab_stop_in(*detail); }, 3000)) << focus_told();
}

TEST(KeptFocus, BuildingDetailTabsShowsNoWindowOfItsOwn) {
  WorkWindow window;
  auto& panel = window.panel(0);
  ShownWindows windows;
  for (const auto& kind : {PODS, NODES}) {
    SCOPED_TRACE(kind.name());
    window.click_sidebar(kind);
    ASSERT_NE(open_first_row(panel), nullptr);
  }
  EXPECT_EQ(windows.shown, std::vector<std::string>{});
}

}  // namespace
