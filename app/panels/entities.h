#pragma once

// A panel of tabs: a header row (close-all button, tab strip, split button) above the view of
// the shown tab. It decides which kind opens which tab, keeps its open tabs, carries out
// navigation with its modifier keys (same tab, new tab, next panel), answers its tab strip
// (select, close, tabs dragged between panels) and the namespace choices of its list tabs.
//
// An equal open tab is selected again instead of opening a second one. A plain click that
// opens a new tab closes the tab that was shown (a detail tab opened so gets a Back button to
// it); Command keeps it; Command with Shift opens in the panel to the right.

#include <memory>
#include <optional>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "app/controls/hyper_link_event.h"
#include "app/controls/style.h"
#include "app/controls/tabs/tab_owner.h"
#include "app/panels/entities_controller_proxy.h"
#include "app/panels/entity_tab_factory.h"
#include "app/panels/tab_record.h"
#include "background/context/context.h"
#include "background/entity/entity_type.h"

class QStackedWidget;
class QToolButton;

namespace controls::table {
class TableActions;
}
namespace controls::tabs {
class TabCollection;
}
namespace watcher {
class Background;
}

namespace panels {

// What an opening did.
enum class Opened : std::uint8_t { Nothing = 0, NewTab = 1, Reselected = 2 };

class Entities final : public QWidget,
                       public controls::tabs::TabOwner,
                       public controls::hyper_link::ShowEntityReceiver {
  Q_OBJECT

 public:
  Entities(EntitiesControllerProxy controller, std::weak_ptr<watcher::Background> background,
           context::Context context, controls::style::Style style,
           std::shared_ptr<controls::table::TableActions> actions, QWidget* parent = nullptr);
  ~Entities() override;

  const boost::uuids::uuid& id() const { return id_; }

  // Opens the kind on its default page: a sidebar click, a new panel.
  Opened show_entity(const ::entity::EntityType& entity_type);
  // Navigation from links, tables, menus and Back, with its modifier keys.
  void show_entity(const controls::hyper_link::HyperLinkEvent& event) override;
  Opened show_single_entity(const ::entity::EntityType& entity_type, DetailPage page,
                            std::optional<::entity::EntityType> back);
  Opened show_entity_list(const ::entity::EntityType& entity_type);

  // The user clicked into a view of this panel: it becomes the current panel.
  void select_panel() override;
  // Chosen in a list tab's namespace menu: the namespaces the kind is listed in.
  void namespace_selected(const ::entity::EntityType& entity_type, const QStringList& namespaces);
  // The kind's namespaces were chosen in some tab of the window: this panel's list tabs of the
  // kind show the choice.
  void follow_chosen_namespaces(const ::entity::EntityType& entity_type);
  // The split button: a new panel at the right end showing the current panel's kind.
  void split();
  void close_all_tabs();
  // Asks about every tab with unsaved edits, showing it first; false as soon as the user keeps
  // one (the tabs asked before stay open).
  bool may_close_all();
  void close_tab_by_id(const boost::uuids::uuid& id);

  // The open tabs, in list order.
  std::vector<std::shared_ptr<TabRecord>> entities() const { return entities_; }
  std::shared_ptr<TabRecord> entity_by_id(const boost::uuids::uuid& id) const;
  // The tab whose view is shown; null while the content area is empty.
  std::shared_ptr<TabRecord> shown_entity() const;
  // The kind of the tab shown last (PodList before any).
  const ::entity::EntityType& current_entity_type() const { return current_entity_type_; }

  controls::tabs::TabCollection* tabs() const { return tabs_; }
  QToolButton* close_all_button() const { return close_all_button_; }
  QToolButton* split_button() const { return split_button_; }

  // TabOwner: the strip's calls.
  void select_tab(const boost::uuids::uuid& id) override;
  void close_tab(const boost::uuids::uuid& id) override;
  std::shared_ptr<controls::tabs::TabEntity> steal_entity(const boost::uuids::uuid& id) override;
  void add_entity(std::shared_ptr<controls::tabs::TabEntity> entity) override;

 private:
  std::shared_ptr<TabRecord> find_open(const ::entity::EntityType& entity_type, bool is_list) const;
  // Whether opening the kind would add a tab (rather than select one or open nothing).
  bool opens_new_tab(const ::entity::EntityType& entity_type) const;
  Opened open(const ::entity::EntityType& entity_type, DetailPage page, std::optional<::entity::EntityType> back);
  void append(std::shared_ptr<TabRecord> record, const std::optional<QString>& title);
  // Puts the record at the end of the list; its view acts on this panel from now on.
  void take_in(std::shared_ptr<TabRecord> record);
  void show_entity_view(const std::shared_ptr<TabRecord>& record);
  // After the tab with this id left the list: another tab is shown in its place, or the panel
  // empties and asks to be closed.
  void close_entity_view_if_selected(const boost::uuids::uuid& id);
  // Closing that the user asked for; a view with unsaved edits may refuse.
  bool may_close(const boost::uuids::uuid& id);

  EntitiesControllerProxy controller_;
  std::weak_ptr<watcher::Background> background_;
  context::Context context_;
  controls::style::Style style_;
  std::shared_ptr<controls::table::TableActions> actions_;
  boost::uuids::uuid id_;
  std::vector<std::shared_ptr<TabRecord>> entities_;
  ::entity::EntityType current_entity_type_;
  std::optional<boost::uuids::uuid> shown_id_;

  controls::tabs::TabCollection* tabs_;
  QToolButton* close_all_button_;
  QToolButton* split_button_;
  QStackedWidget* content_;
  QWidget* empty_;
};

}  // namespace panels
