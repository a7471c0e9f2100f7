#pragma once

// A list tab: the live table of one kind under its path bar (the context, the namespace filter
// for namespaced kinds, the kind, a spinner while a listing is under way), with the find bar
// between them, opened by Ctrl+F in this tab. The view takes the kind's rows and the namespace
// list from the window's backend and follows both until it is stopped.

#include <memory>
#include <optional>

#include <boost/uuid/uuid.hpp>

#include <QStringList>

#include "app/controls/style.h"
#include "app/controls/table/table_rows.h"
#include "app/panels/tab_view.h"
#include "background/context/context.h"
#include "background/entity/entity_type.h"

namespace controls::table {
class Table;
class TableActions;
}
namespace elements::menu {
class NamespaceMenu;
}
namespace watcher {
class Background;
}

namespace panels {

class ListingSpinner;
class LoadSpinner;
class TableFind;

class EntityListView final : public TabView {
  Q_OBJECT

 public:
  EntityListView(controls::style::Style style, context::Context context, std::weak_ptr<watcher::Background> background,
                 ::entity::EntityType entity_type, std::shared_ptr<controls::table::TableActions> actions,
                 QWidget* parent = nullptr);
  ~EntityListView() override;

  const boost::uuids::uuid& id() const override { return id_; }
  void refresh() override;
  void stop() override;

  // The namespace list changed: the menu is built anew.
  void update_ns();
  // The kind's namespaces were chosen (in this tab or another): the menu checks them.
  void follow_chosen_namespaces();
  // Ctrl+F.
  void open_find();

  const ::entity::EntityType& entity_type() const { return entity_type_; }
  controls::table::Table* table() const { return table_; }
  TableFind* table_find() const { return table_find_; }
  elements::menu::NamespaceMenu* namespace_menu() const { return namespace_menu_; }
  LoadSpinner* load_spinner() const { return load_spinner_; }
  QWidget* path_row() const { return path_row_; }

 private:
  // Shows the spinner as the listing's state says.
  void show_spinner();
  void build_path(const controls::style::Style& style, const context::Context& context,
                  const std::optional<QStringList>& namespaces);

  boost::uuids::uuid id_;
  ::entity::EntityType entity_type_;
  std::weak_ptr<watcher::Background> background_;
  std::optional<row_set::RowSet> namespace_rows_;
  bool stopped_ = false;
  // Whether a listing runs, heard by the rows' handler on the backend's worker.
  std::shared_ptr<ListingSpinner> listing_;

  QWidget* path_row_ = nullptr;
  elements::menu::NamespaceMenu* namespace_menu_ = nullptr;
  LoadSpinner* load_spinner_ = nullptr;
  controls::table::Table* table_ = nullptr;
  TableFind* table_find_ = nullptr;
};

}  // namespace panels
