#pragma once

// The view of a detail tab: one object under its path bar, on one of its pages — loading,
// detail, logs (pods), events, YAML, not found. The tab follows a row set of its own for the
// object, keeps the latest copy, and on every update reloads the path bar and the detail
// elements in place; the logs, events and YAML pages follow nothing of the tab (the YAML editor
// keeps what the user typed). While the latest copy could not be read, the detail page says so
// and why instead of showing the elements of an older copy; the YAML page shows the object as
// the cluster sent it.
//
// Save sends the YAML page's text; the backend writes what the user changed in it. The answer
// always comes back — Done, Error (also for deleted fields the server kept), or an error when
// the backend went away before answering — so Save never stays disabled; every failure is
// notified. Text that is not YAML is refused on the spot with its line and column and nothing
// is sent. Leaving the YAML page with unsaved edits (another page, Back, closing the tab, its
// panel or its window, quitting) asks first.
//
// The tab's object is one uid: the identity's, or for a tab opened by name (a Namespace) that
// of the first copy found; an object created again under the name is another object. Once the
// object is gone, the page shown stays (the YAML page with what the user typed, the logs that
// came), the object's actions are no longer offered, and every other page is the not-found page
// until the object is back.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>

#include <boost/uuid/uuid.hpp>


#include "app/controls/style.h"
#include "app/controls/table/table_rows.h"
#include "app/elements/common/reloader.h"
#include "app/panels/entity/entity_view_state.h"
#include "app/panels/tab_view.h"
#include "background/entity/entity.h"
#include "background/entity/entity_type.h"
#include "background/watcher/task_result.h"

class QScrollArea;
class QVBoxLayout;

namespace watcher {
class Background;
}

namespace controls::table {
class Table;
class TableActions;
}

namespace panels::entity {

class EntityViewPath;
class LogsView;
class SourceView;

class EntityView final : public panels::TabView {
 public:
  struct Setup {
    ::entity::EntityType entity_type;  // a single-object kind with an identity
    std::weak_ptr<watcher::Background> background;
    // Shows a result in the window's notifications.
    std::function<void(const watcher::TaskResult&)> notify;
    std::shared_ptr<controls::table::TableActions> actions;
    // Detail, Logs, Events or Source.
    EntityViewState initial_page = EntityViewState::Detail;
    controls::style::Style style;
  };

  // Asked before unsaved edits are dropped; true lets them go.
  using DiscardQuestion = std::function<bool(QWidget* parent)>;

  explicit EntityView(Setup setup);
  ~EntityView() override;

  // panels::TabView
  const boost::uuids::uuid& id() const override { return id_; }
  void refresh() override;
  void stop() override;
  bool may_close() override;
  bool has_unsaved_edits() const override;

  // One event of the tab's row set, on the main thread.
  void reload(const row_set::HandleEvent& event, const row_set::RowChange& change);
  // Switches the page; leaving unsaved YAML edits asks first. False when the user kept them.
  bool show_page(EntityViewState state);
  // The kind Back returns to; shows the Back button.
  void set_back(::entity::EntityType kind);
  void back();
  void save();

  EntityViewState state() const { return state_; }
  EntityViewPath& path() const { return *path_; }
  // The page shown now.
  QWidget* page() const { return page_; }
  SourceView* source_view() const;
  LogsView* logs_view() const;
  controls::table::Table* events_table() const;
  const std::optional<::entity::Entity>& object() const { return object_; }
  void set_discard_question(DiscardQuestion question) { discard_question_ = std::move(question); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void refresh_object(bool listing_done);
  // Whether the object's actions may run: there is an object, and it has not gone.
  bool acts() const;
  void set_gone(bool gone);
  bool may_leave_source();
  void place(QWidget* page);
  // The detail page, or in its place the page that says the object could not be read, and why.
  void show_detail();
  QWidget* detail_page();
  void drop_events();
  void on_saved(const watcher::SaveResult& saved, const QString& sent);

  Setup setup_;
  boost::uuids::uuid id_;
  // The rows of the tab's own row set (the backend's registry holds the set).
  std::optional<row_set::RowSet> rows_;
  std::optional<::entity::Entity> object_;
  // The listed rows no longer hold the object (deleted, or never there); object_ is then the last
  // copy, shown nowhere.
  bool gone_ = false;
  // For a tab opened by name: the uid of the first copy found, the object the tab shows.
  std::optional<std::string> first_uid_;
  EntityViewState state_ = EntityViewState::Loading;
  std::optional<EntityViewState> initial_page_;
  std::optional<::entity::EntityType> back_;
  EntityViewPath* path_;
  QVBoxLayout* content_;
  QWidget* page_ = nullptr;
  QScrollArea* detail_scroll_ = nullptr;
  QPointer<QWidget> unreadable_page_;
  std::string unreadable_reason_;  // the reason unreadable_page_ shows
  elements::common::reloader::ElementList detail_items_;
  std::optional<boost::uuids::uuid> events_handler_;
  DiscardQuestion discard_question_;
  bool stopped_ = false;
};

}  // namespace panels::entity
