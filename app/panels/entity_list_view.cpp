// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"

#include "app/panels/entity_list_view.h"

#include <boost/uuid/random_generator.hpp>

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/controls/path/context_menu.h"
#include "app/controls/path/entities_menu.h"
#include "app/controls/path/namespace_menu.h"
#include "app/controls/path/path.h"
#include "app/controls/stack_with_lines.h"
#include "app/controls/table/table.h"
#include "app/panels/entities.h"
#include "app/panels/listing_spinner.h"
#include "app/panels/path_utilities.h"
#include "app/panels/tab_kinds.h"
#include "app/panels/table_find.h"
#include "background/common/main_thread.h"
#include "log/log.h"

namespace panels {

namespace {

constexpr std::string_view LOG_TARGET = "Tirzo::panels";
constexpr int PATH_ROW_HEIGHT = 31;

using Callback = std::function<void(const row_set::HandleEvent&, const row_set::RowChange&)>;

QStringList to_list(const std::vector<std::string>& names) {
  QStringList list;
  for (const auto& name : names) list.push_back(QString::fromStdString(name));
  return list;
}

}  // namespace

EntityListView::EntityListView(controls::style::Style style, context::Context context,
                               std::weak_ptr<watcher::Background> background, ::entity::EntityType entity_type,
                               std::shared_ptr<controls::table::TableActions> actions, QWidget* parent)
    : TabView(parent),
      id_(boost::uuids::random_generator()()),
      entity_type_(std::move(entity_type)),
      background_(std::move(background)),
      listing_(std::make_shared<ListingSpinner>()) {
  setObjectName("entity_list_view");
  const auto backend = background_.lock();
  // Without a backend (the window is closing) the tab shows an empty table.
  row_set::RowSet shared = backend != nullptr ? backend->take_row_set(entity_type_) : row_set::RowSet(entity_type_);
  std::optional<QStringList> namespaces;
  if (backend != nullptr && has_namespace_filter(entity_type_)) {
    namespace_rows_ = backend->take_row_set(::entity::EntityType::NamespaceList{});
    namespaces = to_list(backend->chosen_namespaces(entity_type_));
  }
  build_path(style, context, namespaces);

  // A screen reader names the table and its find field by the kind, as the tab's title does.
  const QString kind = QString::fromStdString(entity_type_.name());
  table_ = new controls::table::Table(style, shared, std::move(actions), this);
  table_->setAccessibleName(kind);
  table_->set_target(this);
  connect(table_, &controls::table::Table::select_panel, this, [this] { select_panel(); });
  table_find_ = new TableFind(table_, kind, this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(path_row_);
  layout->addWidget(table_find_);
  layout->addWidget(table_, 1);

  auto* find = new QShortcut(QKeySequence::Find, this);
  find->setContext(Qt::WidgetWithChildrenShortcut);
  connect(find, &QShortcut::activated, this, [this] { open_find(); });

  // The table follows the rows by itself. This handler keeps them watched and turns the spinner on
  // while a listing runs and off when it is done: it posts only when the spinner's state changes,
  // and never makes the worker wait.
  QPointer<EntityListView> view(this);
  const auto listing = listing_;
  shared.add_handler({std::make_shared<const Callback>(
                          [view, listing](const row_set::HandleEvent& event, const row_set::RowChange&) {
                            if (!listing->hear(event)) return;
                            common::post([view] {
                              if (view != nullptr) view->show_spinner();
                            });
                          }),
                      id_});
  if (namespace_rows_) {
    namespace_rows_->add_handler({std::make_shared<const Callback>(
                                      [view](const row_set::HandleEvent&, const row_set::RowChange& change) {
                                        if (change.is<row_set::RowChange::Unchanged>()) return;
                                        common::run_on_main([view] {
                                          if (view != nullptr) view->update_ns();
                                        });
                                      }),
                                  id_});
  }
  // Namespaces listed before the handler was there send it no change. A listing that ended before
  // the handler was there sends it no end: the rows tell, unless the handler heard of a listing since.
  const bool listed = shared.lock_rows()->listed();
  listing_->settle(listed);
  show_spinner();
  update_ns();
}

EntityListView::~EntityListView() { stop(); }

void EntityListView::build_path(const controls::style::Style& style, const context::Context& context,
                                const std::optional<QStringList>& namespaces) {
  auto* crumbs = new QWidget;
  auto* items = new QHBoxLayout(crumbs);
  items->setContentsMargins(0, 0, 0, 0);
  items->setSpacing(1);
  items->addWidget(new controls::path::Path(style, new elements::menu::ContextMenu(style, context), true));
  if (namespaces) {
    namespace_menu_ = new elements::menu::NamespaceMenu(style, *namespace_rows_, *namespaces);
    const auto kind = entity_type_;
    connect(namespace_menu_, &elements::menu::NamespaceMenu::namespaces_chosen, this,
            [this, kind](const QStringList& names) {
              if (auto* panel = qobject_cast<Entities*>(this->panel())) panel->namespace_selected(kind, names);
            });
    auto* namespaces_crumb = new controls::path::Path(style, namespace_menu_, true);
    namespaces_crumb->keeps_title();
    items->addWidget(namespaces_crumb);
  }
  // A long context name gives way first; the kind keeps its title.
  auto* kind_crumb = new controls::path::Path(style, new elements::menu::EntitiesMenu(entity_type_, style), false);
  kind_crumb->keeps_title();
  items->addWidget(kind_crumb);
  load_spinner_ = new LoadSpinner;
  items->addWidget(load_spinner_, 0, Qt::AlignVCenter);
  items->addStretch(1);

  auto* scroll = path_scroll();
  scroll->setWidget(crumbs);
  crumbs->setAutoFillBackground(false);

  auto* row = new controls::stack_with_lines::StackWithLines(style, Qt::Horizontal, this);
  row->setObjectName("path_row");
  row->setFixedHeight(PATH_ROW_HEIGHT);
  row->stack().setContentsMargins(5, 3, 0, 3);
  row->stack().addWidget(scroll);
  path_row_ = row;
}

void EntityListView::show_spinner() { load_spinner_->setVisible(listing_->spinning()); }

void EntityListView::update_ns() {
  if (namespace_menu_ != nullptr) namespace_menu_->update_namespaces();
}

void EntityListView::follow_chosen_namespaces() {
  const auto backend = background_.lock();
  if (namespace_menu_ == nullptr || backend == nullptr) return;
  namespace_menu_->set_chosen(to_list(backend->chosen_namespaces(entity_type_)));
}

void EntityListView::refresh() {
  if (table_ != nullptr) table_->catch_up();
}

void EntityListView::open_find() { table_find_->open(); }

void EntityListView::stop() {
  if (stopped_) return;
  stopped_ = true;
  TLOG_INFO("stop entity list view");
  const auto backend = background_.lock();
  if (backend == nullptr) return;
  backend->drop_rowset_handler(entity_type_, id_);
  backend->drop_rowset_handler(::entity::EntityType::NamespaceList{}, id_);
}

}  // namespace panels
