#pragma once

// One tab of a strip: a fixed 140 x 28 item showing the icon and title of what it stands for,
// filled in the selected colour while it is the selected one, with a close button at its
// trailing end. It carries the id of the panel's view it stands for and a colour that nothing
// draws; it knows nothing else of what it shows. Assistive tools see a page tab named by its
// title, selected while it is the selected one, whose close button is named for it.

#include <boost/uuid/uuid.hpp>

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/controls/accessible/listed_item.h"
#include "app/controls/style.h"

namespace controls::tabs {

class CloseButton;

class Tab final : public QWidget, public accessible::listed_item::ListedItem {
  Q_OBJECT

 public:
  static constexpr int WIDTH = 140;
  static constexpr int HEIGHT = 28;

  Tab(boost::uuids::uuid id, QString title, QIcon icon, QColor colour);

  const boost::uuids::uuid& id() const { return id_; }
  const QString& title() const { return title_; }
  const QIcon& icon() const { return icon_; }
  const QColor& colour() const { return colour_; }

  bool is_selected() const { return selected_; }
  void set_selected(bool selected);

  // Called by the strip that takes the tab in: the strip's look, and the owner that receives
  // "close_tab" (held weakly).
  void attach(const style::Style& style, QObject* owner);

  CloseButton* close_button() const { return close_button_; }

  // What the close button does: tells the owner, which decides whether the tab goes.
  void close_tab();

  QAccessible::Role accessible_role() const override { return QAccessible::PageTab; }
  bool accessible_selected() const override { return selected_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  boost::uuids::uuid id_;
  QString title_;
  QIcon icon_;
  QColor colour_;
  style::TabsStyle look_{};
  QPointer<QObject> target_;
  CloseButton* close_button_ = nullptr;
  bool selected_ = false;
};

}  // namespace controls::tabs
