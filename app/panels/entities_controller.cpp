/*
 * Keeps the window's panels as the children of a split view, left to right, and carries out the
 * calls that panels and detail tabs make through their proxies. The constructor adds the first
 * panel. add_panel makes each new panel current, shares the width equally among all panels and
 * shows the close-all buttons only while two or more panels exist. current_panel_ is a QPointer,
 * so Qt clears it to null when its panel is destroyed. close_panel never removes the last panel;
 * it defers the deletion and makes the leftmost remaining panel current.
 */
#include "app/panels/entities_controller.h"

#include <algorithm>

#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/split_views.h"
#include "app/panels/entities.h"

namespace panels {

EntitiesController::EntitiesController(controls::style::Style style, context::Context context,
                                       std::weak_ptr<watcher::Background> background, Notify notify,
                                       std::shared_ptr<controls::table::TableActions> actions, QWidget* parent)
    : QWidget(parent),
      style_(std::move(style)),
      context_(std::move(context)),
      background_(std::move(background)),
      notify_(std::move(notify)),
      actions_(std::move(actions)),
      split_view_(new controls::split_view::NSSplitViewColorHeader(style_, this)) {
  setObjectName("panels");
  split_view_->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split_view_);
  // The controller starts with one panel, so current_panel() is not null once construction ends.
  add_panel();
}

// Panels go first, while the controller their proxies reach still exists.
EntitiesController::~EntitiesController() {
  for (auto* panel : panels()) delete panel;
}

Entities* EntitiesController::current_panel() const { return current_panel_; }

std::vector<Entities*> EntitiesController::panels() const {
  std::vector<Entities*> all;
  for (int i = 0; i < split_view_->count(); ++i) {
    // qobject_cast skips any child of the split view that is not a panel.
    if (auto* panel = qobject_cast<Entities*>(split_view_->widget(i))) all.push_back(panel);
  }
  return all;
}

void EntitiesController::add_panel() {
  // Each panel gets its own proxy to this controller, which it also hands on to its detail tabs.
  auto* panel = new Entities(EntitiesControllerProxy(this), background_, context_, style_, actions_);
  panel->setMinimumWidth(MINIMUM_PANEL_WIDTH);
  current_panel_ = panel;
  split_view_->addWidget(panel);
  // Panels share the width equally.
  const auto count = split_view_->count();
  // Example: a width of 900 with 3 panels gives sizes {300, 300, 300}. The inner max guards the
  // division, and the outer max keeps each size at least 1 while the width is 0.
  split_view_->setSizes(QList<int>(count, std::max(1, split_view_->width() / std::max(1, count))));
  toggle_close_button();
}

void EntitiesController::create_panel(std::optional<::entity::EntityType> entity_type) {
  // The kind is resolved before add_panel, because add_panel replaces current_panel_ with the new,
  // empty panel. With neither a kind nor a current panel, PodList is used.
  auto kind = entity_type.value_or(current_panel_ != nullptr ? current_panel_->current_entity_type()
                                                             : ::entity::EntityType(::entity::EntityType::PodList{}));
  add_panel();
  current_panel_->show_entity(kind);
}

void EntitiesController::toggle_close_button() {
  const auto all = panels();
  // The button is shown only with two or more panels, because close_panel will not remove the last
  // one.
  for (auto* panel : all) panel->close_all_button()->setVisible(all.size() >= 2);
}

void EntitiesController::select_panel(const boost::uuids::uuid& panel_id) {
  for (auto* panel : panels()) {
    if (panel->id() == panel_id) {
      current_panel_ = panel;
      return;
    }
  }
}

bool EntitiesController::may_close() {
  const auto all = panels();
  // std::all_of stops at the first panel that refuses, so the panels to its right are never asked.
  return std::all_of(all.begin(), all.end(), [](Entities* panel) { return panel->may_close_all(); });
}

void EntitiesController::close_panel(const boost::uuids::uuid& panel_id) {
  auto all = panels();
  // There is always at least one panel.
  if (all.size() <= 1) return;
  const auto found = std::find_if(all.begin(), all.end(), [&](Entities* panel) { return panel->id() == panel_id; });
  if (found == all.end()) return;
  Entities* panel = *found;
  // The panel may be the caller: it is released once its call has returned.
  panel->hide();
  // Dropping the parent takes the panel out of the split view at once, so the panels() calls below
  // no longer count it.
  panel->setParent(nullptr);
  panel->deleteLater();
  toggle_close_button();
  const auto left = panels();
  // The leftmost panel becomes current, whichever panel was closed.
  if (!left.empty()) current_panel_ = left.front();
}

void EntitiesController::open_entity_in_next_panel(const boost::uuids::uuid& panel_id,
                                                   const ::entity::EntityType& entity_type) {
  const auto all = panels();
  const auto found = std::find_if(all.begin(), all.end(), [&](Entities* panel) { return panel->id() == panel_id; });
  if (found == all.end()) return;
  if (std::next(found) != all.end()) {
    (*std::next(found))->show_entity(entity_type);
  } else {
    // The given panel is the rightmost one, so create_panel adds a panel at the right end and
    // makes it current.
    create_panel(entity_type);
  }
}

void EntitiesController::namespaces_chosen(const ::entity::EntityType& entity_type) const {
  for (auto* panel : panels()) panel->follow_chosen_namespaces(entity_type);
}

void EntitiesController::notify(const watcher::TaskResult& result) const {
  // An empty Notify is skipped, so results are then dropped.
  if (notify_) notify_(result);
}

}  // namespace panels
