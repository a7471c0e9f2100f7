/*
 * Builds and updates the bar above an entity tab. The bar holds a Back button, a scrolling
 * breadcrumb of context, namespace and kind menus, Detail and Save buttons with a spinner and a
 * result mark, and then image buttons for the object's actions and pages. The buttons only emit
 * signals, and the owning view decides what they do. The view calls set_state() to show each
 * page's controls, offer_actions() to enable or disable the object actions, and reload() with each
 * copy to rebuild the pod shell menu and the cron job suspend button. The result mark sits in a
 * fixed-size holder that clear_result_mark() empties before each new mark.
 */
#include "app/panels/entity/entity_view_path.h"

#include <fmt/format.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "app/controls/fonts.h"
#include "app/controls/menu_text.h"
#include "app/controls/path/context_menu.h"
#include "app/controls/path/entities_menu.h"
#include "app/controls/path/namespace_menu.h"
#include "app/controls/path/path.h"
#include "app/controls/popup_button.h"
#include "app/controls/symbol_view.h"
#include "app/panels/path_utilities.h"
#include "background/entity/entity_id.h"
#include "background/entity/rollout_restart.h"
#include "app/controls/table/table_rows.h"
#include "kube/object.h"

namespace panels::entity {

namespace {

using controls::symbols::SymbolName;
using ::entity::Entity;
using ::entity::EntityType;

// The icon size of every image button. The result holder is this plus 6, so 22 by 22.
constexpr int BUTTON_IMAGE = 16;

// Every icon in the bar is drawn with the system gray palette.
QIcon gray(SymbolName name) { return controls::symbols::symbol_image_with_palette(name, {controls::style::system_gray()}); }

// Hover lightens the fill by factor 115, and disabled darkens it by factor 140 with gray text. The
// button starts hidden, and set_state shows it on the pages that need it.
QPushButton* text_button(const QString& title, const QColor& fill, QWidget* parent) {
  auto* button = new QPushButton(title, parent);
  button->setFont(controls::fonts::ui_font(13));
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 5px;"
                                       " padding: 2px 10px; }"
                                       "QPushButton:hover { background: %2; }"
                                       "QPushButton:disabled { background: %3; color: #bbbbbb; }")
                            .arg(fill.name(), fill.lighter(115).name(), fill.darker(140).name()));
  button->hide();
  return button;
}

// A private namespace table holding the one namespace, for the namespace selector.
row_set::RowSet namespace_rows(const std::string& namespace_) {
  row_set::RowSet rows(EntityType::NamespaceList{});
  std::string json;
  // A minimal Namespace object with only apiVersion, kind and name, which is enough for the
  // selector's single row. The name is added through append_json_string.
  json += R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":)";
  kube::append_json_string(json, namespace_);
  json += "}}";
  // If parsing or conversion fails, the table is returned empty and the selector lists no
  // namespace.
  if (auto object = kube::Object::parse(json)) {
    if (auto converted = EntityType(EntityType::NamespaceList{}).convert(object->value())) {
      rows.handle(row_set::HandleEvent(row_set::HandleEvent::Apply{std::move(*converted)}));
    }
  }
  return rows;
}

}  // namespace

EntityViewPath::EntityViewPath(const controls::style::Style& style, const EntityType& entity_type,
                               const context::Context& context, QWidget* parent)
    : QWidget(parent), style_(style) {
  setFixedHeight(HEIGHT);
  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(5, 3, 5, 3);
  bar->setSpacing(5);

  // Hidden until the view's set_back shows it.
  back_ = image_button(QStringLiteral("Back"), SymbolName::ChevronBackward);
  connect(back_, &QToolButton::clicked, this, &EntityViewPath::back);
  back_->hide();
  bar->addWidget(back_);

  add_breadcrumb(*bar, entity_type, context);

  detail_ = text_button(QStringLiteral("Detail"), QColor(0, 122, 255), this);
  connect(detail_, &QPushButton::clicked, this, [this] { emit show_page(EntityViewState::Detail); });
  bar->addWidget(detail_);
  save_ = text_button(QStringLiteral("Save"), QColor(162, 132, 94), this);
  connect(save_, &QPushButton::clicked, this, &EntityViewPath::save);
  bar->addWidget(save_);
  spinner_ = new panels::LoadSpinner(this);
  spinner_->hide();
  bar->addWidget(spinner_);
  // Empty until the first result: till then it takes no room from the breadcrumb.
  result_holder_ = new QWidget(this);
  result_holder_->setFixedSize(BUTTON_IMAGE + 6, BUTTON_IMAGE + 6);
  auto* holder_layout = new QHBoxLayout(result_holder_);
  holder_layout->setContentsMargins(0, 0, 0, 0);
  result_holder_->hide();
  bar->addWidget(result_holder_);
  // The stretch pushes the action buttons to the right end of the bar.
  bar->addStretch(1);

  add_actions(*bar, entity_type);
}

void EntityViewPath::add_breadcrumb(QHBoxLayout& bar, const EntityType& entity_type, const context::Context& context) {
  auto* crumbs = new QWidget;
  auto* row = new QHBoxLayout(crumbs);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  // The context crumb starts the row. Every crumb after it goes through add_kept.
  crumbs_.push_back(new controls::path::Path(style_, new elements::menu::ContextMenu(style_, context), true, crumbs));
  // A long context name gives way first; the namespace and the object keep their titles.
  const auto add_kept = [&](QMenu* menu, bool separator) {
    auto* crumb = new controls::path::Path(style_, menu, separator, crumbs);
    crumb->keeps_title();
    crumbs_.push_back(crumb);
  };
  const auto identity = entity_type.extract_id();
  // Cluster-scoped kinds, and types without an identity, get no namespace crumb.
  if (!entity_type.is_cluster() && identity) {
    add_kept(new elements::menu::NamespaceMenu(style_, namespace_rows(identity->namespace_),
                                               {QString::fromStdString(identity->namespace_)}),
             true);
  }
  // The kind crumb comes last and is the only crumb added with separator false.
  add_kept(new elements::menu::EntitiesMenu(entity_type, style_), false);
  for (auto* crumb : crumbs_) row->addWidget(crumb);
  row->addStretch(1);
  // The crumbs go into the scroll area from path_scroll, added with stretch 0, so the stretch
  // after the result holder takes the spare width.
  auto* scroll = panels::path_scroll(this);
  scroll->setWidget(crumbs);
  bar.addWidget(scroll, 0);
}

// The shared look of the bar's icon buttons. The tooltip is also the accessible name, and
// action_button finds buttons by that tooltip.
QToolButton* EntityViewPath::image_button(const QString& tooltip, SymbolName symbol) {
  auto* button = new QToolButton(this);
  button->setAutoRaise(true);
  button->setIcon(gray(symbol));
  button->setIconSize(QSize(BUTTON_IMAGE, BUTTON_IMAGE));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 3px; border-radius: 4px; }"
                                       "QToolButton:hover { background: %1; }")
                            .arg(style_.path.hover.name()));
  return button;
}

void EntityViewPath::add_actions(QHBoxLayout& bar, const EntityType& entity_type) {
  // add_button only connects and places a button. Logs, Yaml and Events use it directly, so they
  // stay enabled after the object is gone.
  const auto add_button = [&](const char* tooltip, SymbolName symbol, auto signal) {
    auto* button = image_button(QString::fromLatin1(tooltip), symbol);
    connect(button, &QToolButton::clicked, this, signal);
    bar.addWidget(button);
    return button;
  };
  // A button that acts on the object, offered only while it is there.
  const auto add = [&](const char* tooltip, SymbolName symbol, auto signal) {
    auto* button = add_button(tooltip, symbol, signal);
    actions_.push_back(button);
    return button;
  };
  // Scale is offered only for Deployment, ReplicaSet and StatefulSet; Restart follows
  // rolls_out_on_restart.
  const bool scales = entity_type.is<EntityType::Deployment>() || entity_type.is<EntityType::ReplicaSet>() ||
                      entity_type.is<EntityType::StatefulSet>();
  const bool restarts = ::entity::rolls_out_on_restart(entity_type);
  add("Delete", SymbolName::Trash, &EntityViewPath::delete_entity);
  if (scales) add("Scale", SymbolName::SquareResizeUp, &EntityViewPath::scale);
  if (restarts) add("Restart", SymbolName::ArrowTriangleheadTwoClockwise, &EntityViewPath::restart);
  if (entity_type.is<EntityType::PodWithMetric>()) {
    // The pod shell is a popup button whose menu reload() fills with the ready containers. It
    // copies back_'s style sheet to match the other image buttons, and it counts as an action.
    shell_ = new elements::common::button::PopupButton(this);
    shell_->setAutoRaise(true);
    shell_->setIcon(gray(SymbolName::AppleTerminal));
    shell_->setIconSize(QSize(BUTTON_IMAGE, BUTTON_IMAGE));
    shell_->setToolTip(QStringLiteral("Shell"));
    shell_->setAccessibleName(QStringLiteral("Shell"));
    shell_->setStyleSheet(back_->styleSheet());
    bar.addWidget(shell_);
    actions_.push_back(shell_);
    add_button("Logs", SymbolName::ListBulletRectanglePortrait, [this] { emit show_page(EntityViewState::Logs); });
  }
  if (entity_type.is<EntityType::CronJob>()) {
    // The tooltip holds the state reload() last saw. Suspend means the job runs, so a click asks
    // to suspend it; Resume makes the click ask to resume it.
    suspend_ = add("Suspend", SymbolName::PauseFill, [this] {
      emit suspend_cron_job(suspend_->toolTip() == QStringLiteral("Suspend"));
    });
    add("Trigger", SymbolName::Memories, &EntityViewPath::trigger_cron_job);
  }
  // A node's shell needs no container, so it is a plain action that emits nullopt.
  if (entity_type.is<EntityType::NodeWithMetric>()) {
    add("Shell", SymbolName::AppleTerminal, [this] { emit terminal(std::nullopt); });
  }
  add_button("Yaml", SymbolName::SquareAndPencil, [this] { emit show_page(EntityViewState::Source); });
  add_button("Events", SymbolName::BoltBadgeClockFill, [this] { emit show_page(EntityViewState::Events); });
}

void EntityViewPath::offer_actions(bool offered) {
  // Only the buttons in actions_ change: Delete, Scale, Restart, both shells, Suspend and Trigger.
  // Logs, Yaml and Events keep working.
  for (auto* action : actions_) action->setEnabled(offered);
}

void EntityViewPath::reload(const Entity& object) {
  // The shell menu is built only for pods, and only when the shell button exists.
  if (const auto* pod = object.get_if<Entity::PodWithMetric>(); pod != nullptr && shell_ != nullptr) {
    std::vector<std::string> ready;
    for (const auto status : pod->object.status()["containerStatuses"].items()) {
      // Only containers whose ready field is true are offered; a missing or false ready leaves a
      // container out.
      if (status["ready"].boolean() != true) continue;
      if (const auto name = status["name"].string()) ready.emplace_back(*name);
    }
    // Every copy of the pod comes here, and a pod may list a thousand containers: the menu is
    // built again only when the ready containers change.
    if (shell_menu_ && ready == shell_containers_) return;
    // Each action keeps the raw container name as data and emits it through terminal. Only the
    // displayed text is escaped.
    auto* menu = new QMenu(this);
    for (const auto& container : ready) {
      auto* action = menu->addAction(gray(SymbolName::AppleTerminal), controls::menu_text::escaped(QString::fromStdString(container)));
      action->setData(QString::fromStdString(container));
      connect(action, &QAction::triggered, this, [this, container] { emit terminal(container); });
    }
    shell_containers_ = std::move(ready);
    shell_->set_menu(menu);
    // The old menu is deleted later, once the button already holds the new one.
    if (shell_menu_) shell_menu_->deleteLater();
    shell_menu_ = menu;
  }
  if (const auto* cron_job = object.get_if<Entity::CronJob>(); cron_job != nullptr && suspend_ != nullptr) {
    // A missing suspend field counts as running.
    const bool suspended = cron_job->object.spec()["suspend"].boolean().value_or(false);
    suspend_->setToolTip(suspended ? QStringLiteral("Resume") : QStringLiteral("Suspend"));
    suspend_->setAccessibleName(suspend_->toolTip());
    suspend_->setIcon(gray(suspended ? SymbolName::Play : SymbolName::PauseFill));
  }
}

// Loading and NotFound hide the whole bar, and each page state picks which of Detail and Save are
// shown. The save states leave visibility alone and touch only the Save button, the spinner and
// the mark.
void EntityViewPath::set_state(EntityViewState state) {
  switch (state) {
    case EntityViewState::Loading:
    case EntityViewState::NotFound:
      hide();
      break;
    case EntityViewState::Detail:
      show();
      detail_->hide();
      save_->hide();
      break;
    case EntityViewState::Logs:
    case EntityViewState::Events:
      show();
      detail_->show();
      save_->hide();
      break;
    case EntityViewState::Source:
      // The YAML is loaded afresh: it is no longer the text the last save's mark speaks of.
      clear_result_mark();
      show();
      detail_->show();
      save_->show();
      break;
    case EntityViewState::Saving:
      // Save stays disabled until Saved or SaveFailed arrives, so a second save cannot start while
      // one is running.
      save_->setEnabled(false);
      spinner_->show();
      break;
    case EntityViewState::Saved:
    case EntityViewState::SaveFailed: {
      save_->setEnabled(true);
      spinner_->hide();
      // Any older mark is removed first, so the holder only ever holds one mark.
      clear_result_mark();
      const bool saved = state == EntityViewState::Saved;
      controls::symbols::Symbol mark;
      mark.config = controls::symbols::Symbol::PointSize{15, 1.0};
      mark.name = saved ? SymbolName::CheckmarkCircleFill : SymbolName::XmarkCircleFill;
      mark.tooltip = saved ? QStringLiteral("Done") : QStringLiteral("Error");
      mark.color = saved ? QColor(52, 199, 89) : QColor(255, 59, 48);
      mark.animation = controls::symbols::Symbol::Shake{saved ? 2.0f : 3.0f};
      auto* view = mark.build(result_holder_);
      // The object name lets result_mark() pick the mark out of the holder's children.
      view->setObjectName(mark.tooltip);
      view->setAccessibleName(mark.tooltip);
      result_holder_->layout()->addWidget(view);
      result_holder_->show();
      break;
    }
  }
}

void EntityViewPath::clear_result_mark() {
  // Gone at once, so that result_mark() never finds an older mark beside a new one.
  for (auto* old : result_holder_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
  result_holder_->hide();
}

QWidget& EntityViewPath::save_spinner() const { return *spinner_; }

// The layout would cut every control down alike, the Detail and Save buttons to a letter, when
// the bar is narrower than its controls: it is never that narrow. The breadcrumb, which asks for
// no width of its own, gives way first; a panel narrower still cuts the bar off at its right end.
bool EntityViewPath::event(QEvent* event) {
  // The minimum width is recomputed on every layout request, so buttons shown or hidden later
  // update it.
  if (event->type() == QEvent::LayoutRequest && layout() != nullptr) {
    setMinimumWidth(layout()->minimumSize().width());
  }
  return QWidget::event(event);
}

QWidget* EntityViewPath::result_mark() const {
  for (auto* child : result_holder_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Only a child with an object name counts, and set_state gives every mark one.
    if (!child->objectName().isEmpty()) return child;
  }
  return nullptr;
}

QToolButton* EntityViewPath::action_button(const QString& tooltip) const {
  for (auto* button : findChildren<QToolButton*>()) {
    // The Back button is skipped even when its tooltip matches.
    if (button != back_ && button->toolTip() == tooltip) return button;
  }
  return nullptr;
}

QMenu* EntityViewPath::shell_menu() const { return shell_menu_; }

void EntityViewPath::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Fills the background and draws half-pixel accent lines along the top and bottom edges. The
  // 0.25 offset keeps each line inside the widget.
  painter.fillRect(rect(), style_.background);
  QPen pen(style_.path.accent);
  pen.setWidthF(0.5);
  painter.setPen(pen);
  painter.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
  painter.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
}

}  // namespace panels::entity
