#pragma once

// The entries of the path selectors' menus: a row of a small image, the title and a check
// mark. In a single-choice menu a click closes the menu and triggers the item; in a
// multiple-choice menu a click toggles the item (the last checked one stays checked), the menu
// stays open and the item reports the titles of every checked item, in menu order. Return,
// Space and an assistive tool's Press on the menu's current item do what a click does, and the
// action's checked state is always the check mark shown.
//
// Titles are outside text (names from a cluster): shown as plain text, kept exactly in title()
// and data(); the action's text() has its '&' doubled.

#include <QIcon>
#include <QStringList>
#include <QWidgetAction>

#include "app/controls/style.h"

class QMenu;

namespace controls::path {

enum class SelectionMode { Automatic, SelectOne, SelectAny };

// The selection mode is the menu's; a menu without one is Automatic (multiple choice).
void set_selection_mode(QMenu& menu, SelectionMode mode);
SelectionMode selection_mode(const QMenu& menu);

class MenuItem final : public QWidgetAction {
  Q_OBJECT

 public:
  MenuItem(style::Style style, QString title, QIcon image, QObject* parent = nullptr);

  const QString& title() const { return title_; }
  bool state() const { return state_; }
  // Shows the check mark exactly when on.
  void set_state(bool on);

  // The row shown in the menu.
  QWidget* row() const { return defaultWidget(); }

  // A click in the row, as the row reports it: a single-choice menu closes, then the action
  // triggers; in a multiple-choice menu the item is chosen without triggering the action.
  void click();

 Q_SIGNALS:
  // Multiple choice: the titles of the menu's checked items after a click, in menu order.
  void titles_chosen(const QStringList& titles);
  void state_changed(bool on);

 private:
  // The item was chosen, by a click, a key or an assistive tool.
  void chosen();

  QString title_;
  bool state_ = false;
  QWidget* checkmark_;
};

// The titles of the menu's checked items, in menu order.
QStringList checked_titles(const QMenu& menu);

}  // namespace controls::path
