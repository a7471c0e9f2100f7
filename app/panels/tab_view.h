#pragma once

// The view of one tab of a panel: a list of one kind or one object's detail. The panel keeps it
// in the tab's record, puts it into its content area while the tab is shown, tells it to show
// its rows whole again whenever it becomes the shown tab, and stops it once when the record
// goes (then releases it with deleteLater).
//
// The view is the navigation target of everything inside it (links, table rows, Back): it hands
// each on to the panel that holds it now, so a tab dragged to another panel acts on that panel.

#include <boost/uuid/uuid.hpp>

#include <QPointer>
#include <QWidget>

#include "app/controls/hyper_link_event.h"

namespace panels {

class TabView : public QWidget, public controls::hyper_link::ShowEntityReceiver {
 public:
  using QWidget::QWidget;

  // The view's own id: the id of its strip item and of its row-set handlers.
  virtual const boost::uuids::uuid& id() const = 0;
  // The tab became the shown one: everything it shows is read anew.
  virtual void refresh() = 0;
  // The tab is closed: the view ends its subscriptions. It must not call back into the panel.
  virtual void stop() = 0;
  // Asked before the user closes the tab or a plain click replaces it; false keeps the tab
  // (a view with unsaved edits asks the user first).
  virtual bool may_close() { return true; }
  // Whether may_close would ask: the panel shows such a tab before the question about it.
  virtual bool has_unsaved_edits() const { return false; }

  // The panel that holds the tab (a ShowEntityReceiver, held weakly); set by every panel that
  // takes the tab in.
  void set_panel(QObject* panel) { panel_ = panel; }
  QObject* panel() const { return panel_; }

  void show_entity(const controls::hyper_link::HyperLinkEvent& event) override {
    controls::hyper_link::send_show_entity(panel_, event);
  }
  void select_panel() override { controls::hyper_link::send_select_panel(panel_); }

 private:
  QPointer<QObject> panel_;
};

}  // namespace panels
