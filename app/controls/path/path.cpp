/*
 * Draws a path-bar selector and keeps it in step with its menu. The title is recomputed from the
 * menu's checked MenuItems. refresh updates the accessible name, size, tooltip and painting
 * whenever an item's state changes or an item is added or removed; the event filter on the menu
 * reports additions and removals. A left press opens the menu below the selector. The highlight
 * follows the pointer, stays on while the menu is open and is settled again when the menu hides.
 */
#include "app/controls/path/path.h"

#include <QAccessibleWidget>
#include <QActionEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <mutex>
#include <utility>

#include "app/controls/fonts.h"
#include "app/controls/path/menu_item.h"
#include "app/controls/plain_tooltip.h"
#include "app/controls/theme.h"

namespace controls::path {

namespace {

constexpr double FONT_SIZE = 12.0;
// The width added to the title in sizeHint and the whole width in minimumSizeHint. The title area
// is the widget's width less this, plus TITLE_LEFT.
constexpr int EXTRA_WIDTH = 35;
constexpr int TITLE_LEFT = 6;
constexpr int BASE_HEIGHT = 20;
constexpr qreal RADIUS = 3.0;

QFont title_font() { return fonts::ui_font(FONT_SIZE, QFont::Light); }

// Draws an open polyline with round caps and joins through the points. The first point is read
// unconditionally, so the list must not be empty.
void stroke(QPainter& painter, std::initializer_list<QPointF> points, const QColor& color, qreal width) {
  QPainterPath path;
  auto at = points.begin();
  path.moveTo(*at);
  for (++at; at != points.end(); ++at) path.lineTo(*at);
  painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

// What assistive tools see of a selector: a button that opens a menu, named by its title, with
// the menu as its one child (a pop-up is no child of the window it opens from).
class PathAccessible final : public QAccessibleWidget {
 public:
  explicit PathAccessible(Path* path) : QAccessibleWidget(path, QAccessible::ButtonMenu) {}

  // menu_ is a QPointer, so once the menu is deleted the selector reports no child.
  int childCount() const override { return menu() != nullptr ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && menu() != nullptr ? QAccessible::queryAccessibleInterface(menu()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && menu() != nullptr && child->object() == menu() ? 0 : -1;
  }

 private:
  QMenu* menu() const { return static_cast<const Path*>(widget())->menu(); }
};

QAccessibleInterface* path_accessible(const QString&, QObject* object) {
  auto* path = dynamic_cast<Path*>(object);
  // Returning null for objects that are not a Path leaves them to Qt's other factories.
  return path != nullptr ? new PathAccessible(path) : nullptr;
}

}  // namespace

Path::Path(style::Style style, QMenu* menu, bool separator, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), menu_(menu), separator_(separator) {
  setFont(title_font());
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  static std::once_flag accessible;
  // The factory is global to the application, so it is installed only the first time any selector
  // is built.
  std::call_once(accessible, [] { QAccessible::installFactory(path_accessible); });
  setAccessibleName(title());
  if (menu_ == nullptr) return;
  // Passing the menu's own window flags keeps it a pop-up window rather than an embedded child.
  // The selector now owns it.
  menu_->setParent(this, menu_->windowFlags());
  menu_->setPalette(theme::dark_palette(style_));
  menu_->installEventFilter(this);
  for (QAction* action : menu_->actions()) {
    // Items present now are connected here; items added later are connected in eventFilter.
    if (auto* item = qobject_cast<MenuItem*>(action)) connect(item, &MenuItem::state_changed, this, &Path::refresh);
  }
  // Once the menu hides, the highlight shows whether the pointer is still over the selector, since
  // leaveEvent keeps it on while the menu is visible.
  connect(menu_, &QMenu::aboutToHide, this, [this] { set_highlighted(underMouse()); });
}

QString Path::title() const {
  const QStringList titles = menu_ != nullptr ? checked_titles(*menu_) : QStringList();
  if (titles.isEmpty()) return QStringLiteral("None");
  if (titles.size() == 1) return titles.front();
  // Example: checked "a", "b" and "c" give "a (+2)".
  return titles.front() + QStringLiteral(" (+") + QString::number(titles.size() - 1) + QLatin1Char(')');
}

QSize Path::sizeHint() const {
  const QFontMetrics metrics(font());
  // Example: a 500-pixel title asks for 320 + 35 = 355 pixels of width. The height is BASE_HEIGHT
  // or the text height plus 4, whichever is larger, plus 2.
  return {std::min(metrics.horizontalAdvance(title()), MAX_TITLE_WIDTH) + EXTRA_WIDTH,
          std::max(BASE_HEIGHT, metrics.height() + 4) + 2};
}

// Under the Minimum policy sizeHint becomes the least width, so the layout shrinks the other
// selectors first.
void Path::keeps_title() { setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed); }

QSize Path::minimumSizeHint() const { return {EXTRA_WIDTH, sizeHint().height()}; }

// The chevrons sit in the last ten pixels: a pair pointing up and down (hover) or one pointing
// right (separator), both centred vertically.
void Path::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal w = width();
  // Example: a height of 22 gives c = 6.5, so the 10-pixel chevrons span y 6.5 to 16.5. Since r is
  // width + 8, they lie between width − 10 and width − 4.
  const qreal c = (height() - 9) * 0.5;
  const qreal r = w + 8;
  // A highlighted selector shows the up-and-down chevrons in place of its separator.
  if (highlighted_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(style_.path.hover);
    painter.drawRoundedRect(QRectF(rect()), RADIUS, RADIUS);
    stroke(painter, {{r - 18, c + 4}, {r - 15, c}, {r - 12, c + 4}}, style_.path.accent, 1.5);
    stroke(painter, {{r - 18, c + 6}, {r - 15, c + 10}, {r - 12, c + 6}}, style_.path.accent, 1.5);
  } else if (separator_) {
    stroke(painter, {{r - 15, c}, {r - 12, c + 5}, {r - 15, c + 10}}, style_.path.accent, 2.0);
  }

  const QRect text_rect = title_rect();
  painter.setPen(style_.path.text);
  painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(title(), Qt::ElideRight, text_rect.width()));
}

// Slack of the left inset: a title measured in whole pixels must not be elided at its own width.
QRect Path::title_rect() const { return {TITLE_LEFT, 0, width() - EXTRA_WIDTH + TITLE_LEFT, height()}; }

void Path::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  update_tooltip();
}

void Path::update_tooltip() {
  const QString shown = title();
  // Uses the same rectangle that paintEvent elides to, so the tooltip is set when the title is cut
  // and cleared otherwise.
  const bool cut = fontMetrics().horizontalAdvance(shown) > title_rect().width();
  setToolTip(cut ? plain_tooltip::plain_tooltip(shown) : QString());
}

void Path::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || menu_ == nullptr) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  // Opens at the selector's bottom-left corner in global coordinates. popup returns at once.
  menu_->popup(mapToGlobal(QPoint(0, height())));
}

void Path::enterEvent(QEnterEvent* event) {
  set_highlighted(true);
  QWidget::enterEvent(event);
}

void Path::leaveEvent(QEvent* event) {
  // While the menu is open the highlight stays on; the aboutToHide handler settles it later.
  if (menu_ == nullptr || !menu_->isVisible()) set_highlighted(false);
  QWidget::leaveEvent(event);
}

// Items added later (a rebuilt namespace menu) are followed as well; the title changes with
// every item added, removed or checked.
bool Path::eventFilter(QObject* watched, QEvent* event) {
  if (watched == menu_ && (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)) {
    if (event->type() == QEvent::ActionAdded) {
      if (auto* item = qobject_cast<MenuItem*>(static_cast<QActionEvent*>(event)->action())) {
        // UniqueConnection prevents a second connection for items already connected in the
        // constructor.
        connect(item, &MenuItem::state_changed, this, &Path::refresh, Qt::UniqueConnection);
      }
    }
    refresh();
  }
  // The base result is returned, so the event still reaches the menu.
  return QWidget::eventFilter(watched, event);
}

void Path::refresh() {
  setAccessibleName(title());
  // Lets the layout pick up the sizeHint of the changed title.
  updateGeometry();
  update_tooltip();
  update();
}

void Path::set_highlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  update();
}

}  // namespace controls::path
