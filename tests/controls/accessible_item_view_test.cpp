// Tables, trees and lists as a screen reader finds them: exactly one object focused, whether
// the keyboard is in the view or has moved on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/accessible/install.h"
#include "ui/accessible_names.h"
#include "ui/ui_actions.h"

namespace {

using Strings = std::vector<std::string>;

// Rows "a" and "b" (a tree's "b" under "a"), each with a second column "a2", "b2".
std::unique_ptr<QStandardItemModel> rows(bool nested) {
  auto model = std::make_unique<QStandardItemModel>();
  auto* a = new QStandardItem(QStringLiteral("a"));
  model->appendRow({a, new QStandardItem(QStringLiteral("a2"))});
  const QList<QStandardItem*> b{new QStandardItem(QStringLiteral("b")), new QStandardItem(QStringLiteral("b2"))};
  if (nested) {
    a->appendRow(b);
  } else {
    model->appendRow(b);
  }
  return model;
}

TEST(AccessibleItemView, OneObjectIsFocusedAtATime) {
  controls::accessible::install();
  struct Case {
    const char* name;
    std::function<QAbstractItemView*()> make;
    bool nested;
    const char* current;  // the current item as the walk reads it
  };
  const Case cases[] = {
      {"table", [] { return new QTableView; }, false, "Cell b"},
      {"tree", [] { return new QTreeView; }, true, "TreeItem b"},
      {"list", [] { return new QListView; }, false, "ListItem b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("Find"));
    QAbstractItemView* view = c.make();
    view->setAccessibleName(QStringLiteral("Items"));
    const auto model = rows(c.nested);
    view->setModel(model.get());
    if (auto* tree = qobject_cast<QTreeView*>(view)) tree->expandAll();
    layout->addWidget(field);
    layout->addWidget(view);
    window.resize(300, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    const QModelIndex b = c.nested ? model->index(0, 0, model->index(0, 0)) : model->index(1, 0);

    view->setFocus();
    view->setCurrentIndex(b);
    ASSERT_TRUE(ui_test::wait_until([&] { return view->hasFocus(); }));
    EXPECT_EQ(ui_test::focused_objects(window), Strings{c.current});

    // The keyboard moves on; the view keeps its current item for when it comes back.
    field->setFocus();
    ASSERT_TRUE(ui_test::wait_until([&] { return field->hasFocus(); }));
    EXPECT_EQ(view->currentIndex(), b);
    EXPECT_EQ(ui_test::focused_objects(window), Strings{"EditableText Find"});

    view->setFocus();
    ASSERT_TRUE(ui_test::wait_until([&] { return view->hasFocus(); }));
    EXPECT_EQ(ui_test::focused_objects(window), Strings{c.current});
  }
}

}  // namespace
