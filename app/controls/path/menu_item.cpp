#include "app/controls/path/menu_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <utility>

#include "app/controls/fonts.h"
#include "app/controls/menu_text.h"
#include "app/controls/symbol_view.h"

namespace controls::path {

namespace {

constexpr const char* SELECTION_MODE = "tirzo_selection_mode";
constexpr double FONT_SIZE = 12.0;
constexpr int ROW_HEIGHT = 20;
constexpr int ROW_EXTRA_WIDTH = 64;
constexpr int ROW_LEFT = 10;
constexpr int SPACING = 3;
constexpr double CHECKMARK_POINT_SIZE = 11.0;

// The row of an item: handles clicks inside the open menu and lights up under the pointer.
class NSViewMenuItem final : public QWidget {
 public:
  NSViewMenuItem(MenuItem& item, QColor hover) : item_(&item), hover_(hover) { setMouseTracking(true); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    event->accept();
    // The click may close the menu and run code that drops the item.
    if (QPointer<MenuItem> item = item_; item) item->click();
  }
  void enterEvent(QEnterEvent*) override { set_hovered(true); }
  void leaveEvent(QEvent*) override { set_hovered(false); }
  void hideEvent(QHideEvent*) override { hovered_ = false; }
  void paintEvent(QPaintEvent*) override {
    if (!hovered_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 0, -4, 0), 4, 4);
  }

 private:
  void set_hovered(bool hovered) {
    hovered_ = hovered;
    update();
  }

  QPointer<MenuItem> item_;
  QColor hover_;
  bool hovered_ = false;
};

}  // namespace

void set_selection_mode(QMenu& menu, SelectionMode mode) {
  menu.setProperty(SELECTION_MODE, static_cast<int>(mode));
}

SelectionMode selection_mode(const QMenu& menu) {
  const QVariant mode = menu.property(SELECTION_MODE);
  return mode.isValid() ? static_cast<SelectionMode>(mode.toInt()) : SelectionMode::Automatic;
}

QStringList checked_titles(const QMenu& menu) {
  QStringList titles;
  for (const QAction* action : menu.actions()) {
    const auto* item = qobject_cast<const MenuItem*>(action);
    if (item != nullptr && item->state()) titles.push_back(item->title());
  }
  return titles;
}

MenuItem::MenuItem(style::Style style, QString title, QIcon image, QObject* parent)
    : QWidgetAction(parent), title_(std::move(title)) {
  setText(menu_text::escaped(title_));
  setData(title_);
  setIcon(image);
  // The check mark is drawn by the row; the action's checked state tells assistive tools.
  setCheckable(true);

  auto* row = new NSViewMenuItem(*this, style.table.selection);
  auto* stack = new QHBoxLayout(row);
  stack->setContentsMargins(ROW_LEFT, 0, 0, 0);
  stack->setSpacing(SPACING);

  auto* label = new QLabel(row);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setFont(fonts::ui_font(FONT_SIZE, QFont::Light));
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, style.menu_text);
  label->setPalette(colours);
  label->setText(title_);

  const int mark_side = symbols::symbol_pixels(CHECKMARK_POINT_SIZE);
  checkmark_ = new symbols::SymbolView(symbols::symbol_image(symbols::SymbolName::Checkmark, style.menu_text),
                                      mark_side, row);
  checkmark_->setVisible(false);

  stack->addWidget(new symbols::SymbolView(image, symbols::MENU_IMAGE_SIZE, row));
  stack->addWidget(label);
  stack->addWidget(checkmark_);
  stack->addStretch(1);

  row->setFixedHeight(ROW_HEIGHT);
  row->setMinimumWidth(label->sizeHint().width() + ROW_EXTRA_WIDTH);
  setDefaultWidget(row);
}

void MenuItem::set_state(bool on) {
  if (on == state_) return;
  state_ = on;
  checkmark_->setVisible(on);
  setChecked(on);
  Q_EMIT state_changed(on);
}

void MenuItem::click() {
  QMenu* menu = qobject_cast<QMenu*>(row()->parentWidget());
  if (menu == nullptr) return;
  if (selection_mode(*menu) == SelectionMode::SelectOne) {
    menu->hide();
    // Triggering turns a checkable action's check over; the check shows the state alone.
    QPointer<MenuItem> self(this);
    trigger();
    if (self) setChecked(state_);
    return;
  }
  const QStringList checked = checked_titles(*menu);
  if (state_ && checked.size() == 1) return;  // the last checked item stays checked
  set_state(!state_);
  Q_EMIT titles_chosen(checked_titles(*menu));
}

}  // namespace controls::path
