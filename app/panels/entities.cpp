#include "app/panels/entities.h"

#include <algorithm>

#include <boost/uuid/random_generator.hpp>

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/tabs/tab.h"
#include "app/controls/tabs/tab_collection.h"
#include "app/panels/entity_list_view.h"
#include "app/panels/tab_kinds.h"
#include "app/symbols/embedded_image.h"
#include "app/symbols/symbol_render.h"
#include "background/entity/entity_id.h"
#include "background/watcher/background.h"

namespace panels {

namespace {

constexpr int HEADER_HEIGHT = 28;

// The identity a detail tab finds its object by: a name or a uid; a value with neither names
// nothing to show.
std::optional<::entity::EntityId> identity_of(const ::entity::EntityType& entity_type) {
  auto identity = entity_type.extract_id();
  if (identity && identity->name.empty() && identity->uid.is_nil()) return std::nullopt;
  return identity;
}
constexpr int BUTTON_ICON = 13;

QToolButton* header_button(app::symbols::SymbolName symbol, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(app::symbols::symbol_icon(symbol, app::symbols::Hierarchical{Qt::white}));
  button->setIconSize({BUTTON_ICON, BUTTON_ICON});
  button->setFixedSize(HEADER_HEIGHT, HEADER_HEIGHT);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  return button;
}

}  // namespace

Entities::Entities(EntitiesControllerProxy controller, std::weak_ptr<watcher::Background> background,
                   context::Context context, controls::style::Style style,
                   std::shared_ptr<controls::table::TableActions> actions, QWidget* parent)
    : QWidget(parent),
      controller_(std::move(controller)),
      background_(std::move(background)),
      context_(std::move(context)),
      style_(std::move(style)),
      actions_(std::move(actions)),
      id_(boost::uuids::random_generator()()),
      current_entity_type_(::entity::EntityType::PodList{}) {
  setObjectName("panel");
  tabs_ = new controls::tabs::TabCollection(this, style_, this);
  tabs_->setFixedHeight(HEADER_HEIGHT);
  split_button_ = header_button(app::symbols::SymbolName::InsetFilledRightthirdSquare, tr("Split"), this);
  close_all_button_ = header_button(app::symbols::SymbolName::Xmark, tr("Close all tabs"), this);
  close_all_button_->hide();
  connect(split_button_, &QToolButton::clicked, this, [this] { split(); });
  connect(close_all_button_, &QToolButton::clicked, this, [this] { close_all_tabs(); });

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(1);
  header->addWidget(close_all_button_);
  header->addWidget(tabs_, 1);
  header->addWidget(split_button_);

  content_ = new QStackedWidget(this);
  empty_ = new QWidget(content_);
  content_->addWidget(empty_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addLayout(header);
  layout->addWidget(content_, 1);
}

// The records go before the widgets: each stops its view while the backend may still exist.
Entities::~Entities() { entities_.clear(); }

Opened Entities::show_entity(const ::entity::EntityType& entity_type) {
  return open(entity_type, DetailPage::Detail, std::nullopt);
}

void Entities::show_entity(const controls::hyper_link::HyperLinkEvent& event) {
  using controls::hyper_link::Placement;
  const DetailPage page = page_of_link(event.tab);
  switch (controls::hyper_link::placement_of(event.modifier_flags)) {
    case Placement::NextPanel:
      controller_.open_entity_in_next_panel(id_, event.entity_type);
      return;
    case Placement::NewTab:
      open(event.entity_type, page, std::nullopt);
      return;
    case Placement::SelectedTab:
      break;
  }
  const auto selected = tabs_->selected_tab();
  const auto replaced = selected ? entity_by_id(*selected) : nullptr;
  if (replaced != nullptr && opens_new_tab(event.entity_type) && !may_close(replaced->id)) return;
  std::optional<::entity::EntityType> back;
  if (replaced != nullptr) back = replaced->entity_type;
  if (open(event.entity_type, page, std::move(back)) == Opened::NewTab && replaced != nullptr) {
    close_tab_by_id(replaced->id);
  }
}

Opened Entities::open(const ::entity::EntityType& entity_type, DetailPage page, std::optional<::entity::EntityType> back) {
  if (opens_detail(entity_type)) return show_single_entity(entity_type, page, std::move(back));
  return show_entity_list(entity_type);
}

std::shared_ptr<TabRecord> Entities::find_open(const ::entity::EntityType& entity_type, bool is_list) const {
  const auto found = std::find_if(entities_.begin(), entities_.end(), [&](const auto& record) {
    return record->is_list == is_list && record->entity_type == entity_type;
  });
  return found == entities_.end() ? nullptr : *found;
}

bool Entities::opens_new_tab(const ::entity::EntityType& entity_type) const {
  const bool detail = opens_detail(entity_type);
  if (detail && !identity_of(entity_type)) return false;
  return find_open(entity_type, !detail) == nullptr;
}

Opened Entities::show_single_entity(const ::entity::EntityType& entity_type, DetailPage page,
                                    std::optional<::entity::EntityType> back) {
  const auto identity = identity_of(entity_type);
  if (!identity) return Opened::Nothing;
  if (auto open = find_open(entity_type, false)) {
    show_entity_view(open);
    return Opened::Reselected;
  }
  TabView* view = make_entity_tab(DetailTabRequest{entity_type, page, std::move(back), background_, controller_, actions_, style_});
  append(std::make_shared<TabRecord>(entity_type, view, false), QString::fromStdString(identity->name));
  return Opened::NewTab;
}

Opened Entities::show_entity_list(const ::entity::EntityType& entity_type) {
  if (auto open = find_open(entity_type, true)) {
    show_entity_view(open);
    return Opened::Reselected;
  }
  auto* view = new EntityListView(style_, context_, background_, entity_type, actions_);
  append(std::make_shared<TabRecord>(entity_type, view, true), std::nullopt);
  return Opened::NewTab;
}

void Entities::take_in(std::shared_ptr<TabRecord> record) {
  if (record->view != nullptr) record->view->set_panel(this);
  entities_.push_back(std::move(record));
}

void Entities::append(std::shared_ptr<TabRecord> record, const std::optional<QString>& title) {
  take_in(record);
  tabs_->add_tab(std::make_unique<controls::tabs::Tab>(
      record->id, title.value_or(QString::fromStdString(record->entity_type.name())),
      app::symbols::image_icon(record->entity_type.icon()), QColor(Qt::red)));
  tabs_->scroll_to_end();
  show_entity_view(record);
}

void Entities::show_entity_view(const std::shared_ptr<TabRecord>& record) {
  current_entity_type_ = record->entity_type;
  shown_id_ = record->id;
  tabs_->select_tab(record->id);
  if (record->view == nullptr) return;
  if (content_->indexOf(record->view) < 0) content_->addWidget(record->view);
  content_->setCurrentWidget(record->view);
  record->view->refresh();
}

std::shared_ptr<TabRecord> Entities::entity_by_id(const boost::uuids::uuid& id) const {
  const auto found = std::find_if(entities_.begin(), entities_.end(), [&](const auto& record) { return record->id == id; });
  return found == entities_.end() ? nullptr : *found;
}

std::shared_ptr<TabRecord> Entities::shown_entity() const { return shown_id_ ? entity_by_id(*shown_id_) : nullptr; }

bool Entities::may_close(const boost::uuids::uuid& id) {
  const auto record = entity_by_id(id);
  if (record == nullptr || record->view == nullptr) return true;
  // The user sees which tab the question is about.
  if (record->view->has_unsaved_edits() && shown_id_ != id) show_entity_view(record);
  return record->view->may_close();
}

bool Entities::may_close_all() {
  std::vector<boost::uuids::uuid> ids;
  for (const auto& record : entities_) ids.push_back(record->id);
  return std::all_of(ids.begin(), ids.end(), [this](const auto& id) { return may_close(id); });
}

void Entities::close_tab_by_id(const boost::uuids::uuid& id) {
  if (entity_by_id(id) == nullptr) return;
  tabs_->delete_tab(id);
  // Taken out of the list first: stopping the view happens outside any search of the list.
  std::vector<std::shared_ptr<TabRecord>> closed;
  std::erase_if(entities_, [&](auto& record) {
    if (record->id != id) return false;
    closed.push_back(std::move(record));
    return true;
  });
  closed.clear();
  close_entity_view_if_selected(id);
}

void Entities::close_entity_view_if_selected(const boost::uuids::uuid& id) {
  if (shown_id_ != id) return;
  shown_id_.reset();
  // Any tab left is shown, an equal one too (two equal tabs can meet after a drag).
  if (!entities_.empty()) {
    show_entity_view(entities_.front());
    return;
  }
  content_->setCurrentWidget(empty_);
  controller_.close_panel(id_);
}

void Entities::close_all_tabs() {
  std::vector<boost::uuids::uuid> ids;
  for (const auto& record : entities_) ids.push_back(record->id);
  // Cancel on any tab's question keeps that tab and every tab not closed yet.
  for (const auto& id : ids) {
    if (!may_close(id)) return;
    close_tab_by_id(id);
  }
}

void Entities::close_tab(const boost::uuids::uuid& id) {
  if (may_close(id)) close_tab_by_id(id);
}

void Entities::select_tab(const boost::uuids::uuid& id) {
  controller_.select_panel(id_);
  if (auto record = entity_by_id(id)) show_entity_view(record);
}

void Entities::select_panel() { controller_.select_panel(id_); }

std::shared_ptr<controls::tabs::TabEntity> Entities::steal_entity(const boost::uuids::uuid& id) {
  const auto found = std::find_if(entities_.begin(), entities_.end(), [&](const auto& record) { return record->id == id; });
  if (found == entities_.end()) return nullptr;
  // The last tab of the list takes the gap.
  std::iter_swap(found, entities_.end() - 1);
  auto record = std::move(entities_.back());
  entities_.pop_back();
  close_entity_view_if_selected(id);
  return record;
}

void Entities::add_entity(std::shared_ptr<controls::tabs::TabEntity> entity) {
  auto record = std::dynamic_pointer_cast<TabRecord>(entity);
  if (record == nullptr) return;
  take_in(record);
  controller_.select_panel(id_);
  show_entity_view(record);
}

void Entities::split() { controller_.create_panel(std::nullopt); }

void Entities::namespace_selected(const ::entity::EntityType& entity_type, const QStringList& namespaces) {
  const auto background = background_.lock();
  if (background == nullptr) return;
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(namespaces.size()));
  for (const auto& name : namespaces) names.push_back(name.toStdString());
  background->set_default_namespaces(entity_type, std::move(names));
  controller_.namespaces_chosen(entity_type);
}

void Entities::follow_chosen_namespaces(const ::entity::EntityType& entity_type) {
  for (const auto& record : entities_) {
    if (!record->is_list || record->entity_type != entity_type) continue;
    if (auto* list = qobject_cast<EntityListView*>(record->view.data())) list->follow_chosen_namespaces();
  }
}

}  // namespace panels
