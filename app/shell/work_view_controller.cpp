// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"

#include "app/shell/work_view_controller.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "app/controls/outline/outline_item.h"
#include "app/controls/scroll_view.h"
#include "app/panels/entities.h"
#include "app/shell/actions/actions.h"
#include "app/panels/entities_controller.h"
#include "app/shell/notifications.h"
#include "app/shell/toolbar.h"
#include "background/common/main_thread.h"

namespace shell {

namespace {

// Returns a child widget with no layout, painted in a flat colour and named so that it can be
// found by object name.
QWidget* area(const char* name, const QColor& background, QWidget* parent) {
  auto* widget = new QWidget(parent);
  widget->setObjectName(name);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, background);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  return widget;
}

}  // namespace

// Fields are initialised in declaration order, which puts background_ before backend_id_ and
// split_view_ before sidebar_ and inspector_, its children; notifications_ is created inside
// inspector_.
WorkViewController::WorkViewController(controls::style::Style style, QPointer<Toolbar> toolbar,
                                       context::Context context, std::shared_ptr<watcher::Background> background,
                                       QWidget* parent)
    : QWidget(parent),
      style_(std::move(style)),
      toolbar_(std::move(toolbar)),
      context_(std::move(context)),
      background_(std::move(background)),
      backend_id_(background_->id),
      split_view_(new QSplitter(Qt::Horizontal, this)),
      sidebar_(area("sidebar", style_.workspace.divider, split_view_)),
      inspector_(area("inspector", style_.background, split_view_)),
      notifications_(new Notifications(style_, inspector_)) {
  setObjectName("work_view");
  split_view_->setObjectName("work_split_view");
  split_view_->setChildrenCollapsible(false);
  split_view_->setHandleWidth(1);
  split_view_->setStyleSheet(
      QString("QSplitter#work_split_view::handle { background: %1; }").arg(style_.workspace.divider.name()));
  split_view_->addWidget(sidebar_);
  sidebar_->setMinimumWidth(MINIMUM_WIDTH);
  inspector_->setMinimumWidth(MINIMUM_WIDTH);
  auto* inspector_layout = new QVBoxLayout(inspector_);
  inspector_layout->setContentsMargins(0, 0, 0, 0);
  inspector_layout->addWidget(notifications_);
  // The inspector starts hidden, and inspector_collapsed() reads exactly this state; it joins the
  // splitter only later, after the entities panel.
  inspector_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split_view_);

  // Built here, not in the initialiser list, because it needs the finished Notifications widget
  // and a callback that captures this.
  notifier_.emplace(toolbar_, notifications_, inspector_, [this] { expand_inspector(); });
  if (toolbar_ != nullptr) {
    connect(toolbar_, &Toolbar::inspector_toggle_requested, this, &WorkViewController::toggle_inspector);
    connect(toolbar_, &Toolbar::sidebar_toggle_requested, this, &WorkViewController::toggle_sidebar);
  }
  connect(split_view_, &QSplitter::splitterMoved, this, &WorkViewController::track_sidebar);
  show_toggles();

  // Called on the backend's worker: the result hops to the main thread and the worker waits
  // until this window has shown it (or the hop is cancelled when the backend is released).
  QPointer<WorkViewController> guard(this);
  // The callback captures only a QPointer, so a hop that runs after this widget is destroyed does
  // nothing.
  background_->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
      [guard](const boost::uuids::uuid& backend_id, const watcher::TaskResult& result) {
        common::run_on_main([guard, backend_id, result] {
          if (guard != nullptr) guard->result_arrived(backend_id, result);
        });
      }));

  // The registry needs the command loop that run() started.
  auto definitions = background_->take_row_set(entity::EntityType::CustomResourceDefinitionList{});
  // The outline is built from the taken row set and sends clicks back here through set_target,
  // where they reach outline_click.
  outline_ = new controls::outline::Outline(style_, controls::outline::OutlineItem::menu(), definitions, sidebar_);
  outline_->set_target(this);
  outline_->setAccessibleName(QStringLiteral("Resource kinds"));
  controls::scroll_view::set_up_scroll_area(*outline_);
  auto* sidebar_layout = new QVBoxLayout(sidebar_);
  sidebar_layout->setContentsMargins(0, 0, 0, 0);
  sidebar_layout->addWidget(outline_);

  // Results of the panels go through the same guard, so a result that comes after destruction is
  // dropped.
  entities_ = new panels::EntitiesController(
      style_, context_, background_,
      [guard](const watcher::TaskResult& result) {
        if (guard != nullptr) guard->notify(result);
      },
      actions::table_actions(actions::Actions(background_, actions::notify_to(this))), split_view_);
  entities_->setMinimumWidth(panels::EntitiesController::MINIMUM_PANEL_WIDTH);
  split_view_->addWidget(entities_);
  split_view_->addWidget(inspector_);
  // Only the entities panel (index 1) stretches, so resizing the window widens or narrows it while
  // the sidebar and the inspector keep their widths.
  split_view_->setStretchFactor(0, 0);
  split_view_->setStretchFactor(1, 1);
  split_view_->setStretchFactor(2, 0);
  split_view_->setSizes({SIDEBAR_WIDTH, 1, INSPECTOR_WIDTH});
}

QWidget* WorkViewController::panels() const { return entities_; }

void WorkViewController::outline_click(const entity::EntityType& kind) {
  using T = entity::EntityType;
  // Group rows open nothing; any other kind opens in the current panel, and nothing happens when
  // there is no entities controller or no current panel.
  const bool group = kind.is<T::Cluster>() || kind.is<T::Workload>() || kind.is<T::Configuration>() ||
                     kind.is<T::Networking>() || kind.is<T::Storage>() || kind.is<T::Administration>() ||
                     kind.is<T::AccessControl>() || kind.is<T::CustomResourceDefinitionGroup>();
  if (group || entities_ == nullptr) return;
  if (auto* panel = entities_->current_panel()) panel->show_entity(kind);
}

// The backend goes first (its pending hops are cancelled and its worker joined), then the
// views; views that outlive it find their weak reference empty and do nothing.
WorkViewController::~WorkViewController() { background_.reset(); }

void WorkViewController::notify(const watcher::TaskResult& result) {
  notifier_->notify(NotificationType::from(result));
}

void WorkViewController::result_arrived(const boost::uuids::uuid& backend_id, const watcher::TaskResult& result) {
  if (backend_id == backend_id_) notify(result);
}

bool WorkViewController::may_close() const { return entities_ == nullptr || entities_->may_close(); }

void WorkViewController::toggle_sidebar() {
  // The visibility itself is toggled, so the splitter gives the space to its neighbours;
  // track_sidebar then reports 0 or the new width.
  sidebar_->setVisible(!sidebar_->isVisible());
  track_sidebar();
  show_toggles();
}

void WorkViewController::toggle_inspector() {
  // Expanding goes through expand_inspector so that the inspector gets back at least its default
  // width; collapsing only hides it.
  if (inspector_collapsed()) {
    expand_inspector();
  } else {
    inspector_->hide();
  }
  show_toggles();
}

void WorkViewController::expand_inspector() {
  // The early return means repeated errors from the notifier do not resize the splitter again.
  if (!inspector_collapsed()) return;
  inspector_->show();
  show_toggles();
  QList<int> sizes = split_view_->sizes();
  // Example: sizes {240, 860, 120} become {240, 680, 300}; the 180 pixels the inspector lacks come
  // out of the entities panel, which never goes below 0.
  if (sizes.size() == 3 && sizes[2] < INSPECTOR_WIDTH) {
    const int taken = INSPECTOR_WIDTH - sizes[2];
    sizes[1] = std::max(0, sizes[1] - taken);
    sizes[2] = INSPECTOR_WIDTH;
    split_view_->setSizes(sizes);
  }
}

// isHidden reads the widget's own flag, so the answer holds even while the window itself is not
// shown.
bool WorkViewController::inspector_collapsed() const { return inspector_->isHidden(); }

void WorkViewController::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The sidebar's width means something only once the view is shown, so the toolbar is aligned
  // here as well as on splitter moves and toggles.
  track_sidebar();
}

void WorkViewController::show_toggles() {
  if (toolbar_ == nullptr) return;
  toolbar_->show_sidebar_shown(!sidebar_->isHidden());
  toolbar_->show_inspector_shown(!inspector_collapsed());
}

void WorkViewController::track_sidebar() {
  if (toolbar_ != nullptr) toolbar_->track_sidebar(sidebar_->isVisible() ? sidebar_->width() : 0);
}

}  // namespace shell
