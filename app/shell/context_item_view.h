#pragma once

// One card of the Home window: the cluster image and two lines, the context's name over its
// cluster, on a rounded fill that shows the selection. A press selects the card; a double
// click opens its context. Assistive tools see an item of the card list, named by the context
// as the card shows it, selected while it is the selected card.

#include <QIcon>
#include <QWidget>

#include "app/controls/accessible/listed_item.h"
#include "app/controls/style.h"
#include "background/context/context.h"

namespace shell {

class ContextList;

// One line of a card: a kubeconfig's names are outside text and may hold line breaks, which
// would draw over the next line; they show as their escapes ("\n"), as do other controls.
QString card_line(const std::string& text);

class ContextItemView : public QWidget, public controls::accessible::listed_item::ListedItem {
  Q_OBJECT

 public:
  static constexpr QSize SIZE{320, 60};

  ContextItemView(controls::style::Style style, context::Context context, QIcon icon, ContextList* list);

  const context::Context& context() const { return context_; }
  bool selected() const { return selected_; }
  void set_selected(bool selected);

  QSize sizeHint() const override { return SIZE; }

  QAccessible::Role accessible_role() const override { return QAccessible::ListItem; }
  bool accessible_selected() const override { return selected_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  controls::style::Style style_;
  context::Context context_;
  QIcon icon_;
  ContextList* list_;
  bool selected_ = false;
};

}  // namespace shell
