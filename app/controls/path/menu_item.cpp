#include "app/controls/path/menu_item.h"

#include <QHBoxLayout>
#include <QKeyEvent>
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
constexpr const char* MENU_KEYS = "tirzo_menu_keys";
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
    if (!hovered_ && !current()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 0, -4, 0), 4, 4);
  }

 private:
  // The menu's current entry, which the arrow keys move: lit as under the pointer.
  bool current() const {
    const auto* menu = qobject_cast<const QMenu*>(parentWidget());
    return menu != nullptr && item_ && menu->activeAction() == item_.data();
  }
  void set_hovered(bool hovered) {
    hovered_ = hovered;
    update();
  }

  QPointer<MenuItem> item_;
  QColor hover_;
  bool hovered_ = false;
};

// Return, Enter and Space on the menu's current item click it: a multiple-choice menu then stays
// open as it does for a click, where the menu's own handling would close it first.
class MenuKeys final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
    auto* item = qobject_cast<MenuItem*>(static_cast<QMenu*>(watched)->activeAction());
    if (item == nullptr || !item->isEnabled()) return false;
    item->click();
    return true;
  }
};

}  // namespace

void set_selection_mode(QMenu& menu, SelectionMode mode) {
  menu.setProperty(SELECTION_MODE, static_cast<int>(mode));
  if (menu.findChild<QObject*>(MENU_KEYS, Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* keys = new MenuKeys(&menu);
  keys->setObjectName(MENU_KEYS);
  menu.installEventFilter(keys);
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
  // Whatever triggers the action without a click (an assistive tool's Press, keys the menu
  // handles itself) ends in the handling of a click.
  connect(this, &QAction::triggered, this, &MenuItem::chosen);
  // The row lights up as the current entry, wherever the keys leave it.
  connect(this, &QAction::hovered, this, [this] {
    if (auto* menu = qobject_cast<QMenu*>(row()->parentWidget())) {
      for (QAction* action : menu->actions()) {
        if (auto* item = qobject_cast<MenuItem*>(action)) item->row()->update();
      }
    }
  });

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
    trigger();
    return;
  }
  // A triggered widget action closes its menu: a multiple choice stays open, untriggered.
  chosen();
}

// Triggering turns a checkable action's check over whatever the item then does: the check is
// set back to the state the item shows.
void MenuItem::chosen() {
  QMenu* menu = qobject_cast<QMenu*>(row()->parentWidget());
  if (menu == nullptr || selection_mode(*menu) == SelectionMode::SelectOne) {
    setChecked(state_);
    return;
  }
  const QStringList checked = checked_titles(*menu);
  if (state_ && checked.size() == 1) {  // the last checked item stays checked
    setChecked(state_);
    return;
  }
  set_state(!state_);
  Q_EMIT titles_chosen(checked_titles(*menu));
}

}  // namespace controls::path
