/*
 * Builds a fixed toolbar whose items are widgets added through add_item. Each item's identifier is
 * set on both the widget and its action. Later lookups such as item, item_identifiers, find_field
 * and set_bell find items by that object name, not by stored pointers. The constructor picks the
 * items by ToolbarType: Home gets a search field whose edits go to the Home view controller, and
 * Work gets the toggles, the new-window button and the context's name. Toggle clicks only emit
 * requests, and the window reports the real state back through show_sidebar_shown and
 * show_inspector_shown.
 */
#include "app/shell/toolbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "app/controls/fonts.h"
#include "app/shell/home_view_controller.h"
#include "app/shell/search_field.h"
#include "app/symbols/embedded_image.h"
#include "app/symbols/symbol_render.h"
#include "assets/assets.h"

namespace shell {

namespace {

using app::symbols::Palette;
using app::symbols::SymbolName;

constexpr int SYMBOL_SIZE = 16;
constexpr int BUTTON_SIZE = 30;
constexpr int CONTEXT_ICON_SIZE = 30;
constexpr int SIDE_PADDING = 10;
constexpr int SPACING = 6;

// A toolbar symbol: the symbol in `color` over a grey secondary layer.
QIcon toolbar_image(SymbolName symbol, const QColor& color) {
  return app::symbols::symbol_icon(symbol, Palette{color, controls::style::system_gray()});
}

}  // namespace

Toolbar::Toolbar(controls::style::Style style, ToolbarType type, QWidget* parent)
    : QToolBar(parent), style_(std::move(style)), type_(std::move(type)) {
  setObjectName("maintoolbar");
  setMovable(false);
  setFloatable(false);
  // With no context menu and the view action disabled and hidden, the user cannot hide the
  // toolbar.
  setContextMenuPolicy(Qt::PreventContextMenu);
  toggleViewAction()->setEnabled(false);
  toggleViewAction()->setVisible(false);
  setFixedHeight(HEIGHT);
  setIconSize({SYMBOL_SIZE, SYMBOL_SIZE});
  // Translucent white overlays for button feedback, at alpha 20 and 38 out of 255.
  const QColor hover = QColor(255, 255, 255, 20);
  const QColor pressed = QColor(255, 255, 255, 38);
  // Scoped by the object name maintoolbar, so the rules reach only this toolbar and its buttons.
  // Each arg call fills the lowest remaining markers: first %1 and %2, then %3, then %4, then %5
  // and %6.
  setStyleSheet(QString("QToolBar#maintoolbar { background: %1; border: none; border-bottom: 1px solid %2;"
                        " padding: 0 %3px; spacing: %4px; }"
                        "QToolBar#maintoolbar QToolButton { background: transparent; border: none;"
                        " border-radius: 6px; }"
                        "QToolBar#maintoolbar QToolButton:hover { background: %5; }"
                        "QToolBar#maintoolbar QToolButton:pressed { background: %6; }")
                    .arg(style_.workspace.header.fill.name(), style_.workspace.divider.name())
                    .arg(SIDE_PADDING)
                    .arg(SPACING)
                    .arg(hover.name(QColor::HexArgb), pressed.name(QColor::HexArgb)));

  const QColor gray = controls::style::system_gray();
  // A Home toolbar stops after the search field, so it has no buttons, separators or bell.
  if (type_.is_home()) {
    add_flexible_space();
    auto* field = new SearchField(style_, this);
    add_item(field, FIND_FIELD);
    connect(field, &QLineEdit::textChanged, this, &Toolbar::control_text_did_change);
    return;
  }
  // Past the Home branch, the type is read as Work.
  const auto& work = std::get<ToolbarType::Work>(type_.value);
  auto* sidebar = add_button(TOGGLE_SIDEBAR, app::symbols::symbol_icon(SymbolName::SidebarLeft, Palette{gray}),
                             "Show or hide the sidebar");
  // Checkable, so that assistive tools hear whether the sidebar shows; the window says so
  // (show_sidebar_shown), the click only asks.
  sidebar->setCheckable(true);
  // Starts checked. show_sidebar_shown later sets it to what the window reports.
  sidebar->setChecked(true);
  connect(sidebar, &QToolButton::clicked, this, &Toolbar::sidebar_toggle_requested);
  add_flexible_space();
  auto* home_screen = add_button(HOME_SCREEN, toolbar_image(SymbolName::PlusApp, gray), "New window");
  connect(home_screen, &QToolButton::clicked, this, &Toolbar::home_screen_requested);
  // An empty widget that marks the sidebar's edge. track_sidebar sizes the flexible space before
  // it so that this marker lands on the edge.
  add_item(new QWidget(this), SIDEBAR_TRACKING_SEPARATOR);
  add_context_name(work.context);
  add_item(new QWidget(this), INSPECTOR_TRACKING_SEPARATOR);
  add_flexible_space();
  auto* bell = add_button(TOGGLE_INSPECTOR, toolbar_image(SymbolName::Bell, gray), "Notifications");
  // Clicks go to toggle_inspector, which clears the badge before emitting the request.
  bell->setCheckable(true);
  connect(bell, &QToolButton::clicked, this, &Toolbar::toggle_inspector);
}

void Toolbar::add_item(QWidget* item, const char* identifier) {
  item->setObjectName(identifier);
  // addWidget returns the item's action. Naming the action too lets item and item_identifiers find
  // items by walking actions().
  addWidget(item)->setObjectName(identifier);
}

void Toolbar::add_flexible_space() {
  auto* space = new QWidget(this);
  space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  add_item(space, FLEXIBLE_SPACE);
}

QToolButton* Toolbar::add_button(const char* identifier, const QIcon& icon, const QString& tool_tip) {
  auto* button = new QToolButton(this);
  button->setIcon(icon);
  button->setIconSize({SYMBOL_SIZE, SYMBOL_SIZE});
  // Buttons are 30 by 28 pixels.
  button->setFixedSize(BUTTON_SIZE, BUTTON_SIZE - 2);
  button->setToolTip(tool_tip);
  button->setAccessibleName(tool_tip);
  button->setFocusPolicy(Qt::NoFocus);
  add_item(button, identifier);
  return button;
}

void Toolbar::add_context_name(const context::Context& context) {
  auto* item = new QWidget(this);
  auto* layout = new QHBoxLayout(item);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  auto* icon = new QLabel(item);
  icon->setObjectName("context_icon");
  // Rendered at the device pixel ratio so the icon stays sharp on high-density screens.
  icon->setPixmap(app::symbols::image_icon(assets::CONTEXT).pixmap(QSize(CONTEXT_ICON_SIZE, CONTEXT_ICON_SIZE),
                                                                   devicePixelRatioF()));
  icon->setFixedSize(CONTEXT_ICON_SIZE, CONTEXT_ICON_SIZE);
  auto* name = new QLabel(item);
  name->setObjectName("context_label");
  // Plain text, so a context's name is never read as markup.
  name->setTextFormat(Qt::PlainText);
  name->setText(QString::fromStdString(context.name));
  name->setFont(controls::fonts::ui_font(13, QFont::DemiBold));
  QPalette palette = name->palette();
  palette.setColor(QPalette::WindowText, style_.toolbar.text);
  name->setPalette(palette);
  layout->addWidget(icon);
  layout->addWidget(name);
  add_item(item, CONTEXT_NAME);
}

QStringList Toolbar::item_identifiers() const {
  QStringList identifiers;
  for (const QAction* action : actions()) {
    // The toggle view action is left out, so the list holds only identified items.
    if (action != toggleViewAction()) identifiers << action->objectName();
  }
  return identifiers;
}

QWidget* Toolbar::item(const char* identifier) const {
  for (QAction* action : actions()) {
    // The first match wins. For FLEXIBLE_SPACE, which a Work toolbar holds twice, this is the
    // space between the sidebar toggle and the new-window button.
    if (action->objectName() == QLatin1String(identifier)) return widgetForAction(action);
  }
  return nullptr;
}

// Null on a Work toolbar, which has no search field.
SearchField* Toolbar::find_field() const { return qobject_cast<SearchField*>(item(FIND_FIELD)); }

void Toolbar::set_bell(bool badge) {
  auto* bell = qobject_cast<QToolButton*>(item(TOGGLE_INSPECTOR));
  // A Home toolbar has no bell, so badge_shown_ stays unchanged there.
  if (bell == nullptr) return;
  badge_shown_ = badge;
  // The badge form draws in red over the grey secondary layer, and the plain form uses the normal
  // toolbar image.
  bell->setIcon(badge ? app::symbols::symbol_icon(SymbolName::BellBadge,
                                                  Palette{QColor(255, 59, 48), controls::style::system_gray()})
                      : toolbar_image(SymbolName::Bell, controls::style::system_gray()));
}

void Toolbar::show_badge() { set_bell(true); }

void Toolbar::set_checked(const char* identifier, bool checked) {
  // A click has already flipped the button; the window's answer sets it to what shows.
  if (auto* button = qobject_cast<QToolButton*>(item(identifier)); button != nullptr) button->setChecked(checked);
}

void Toolbar::show_sidebar_shown(bool shown) { set_checked(TOGGLE_SIDEBAR, shown); }

void Toolbar::show_inspector_shown(bool shown) { set_checked(TOGGLE_INSPECTOR, shown); }

void Toolbar::toggle_inspector() {
  // The badge clears on every click, whether the inspector is about to show or to hide.
  set_bell(false);
  emit inspector_toggle_requested();
}

void Toolbar::track_sidebar(int width) {
  QWidget* space = item(FLEXIBLE_SPACE);
  QWidget* toggle = item(TOGGLE_SIDEBAR);
  QWidget* home_screen = item(HOME_SCREEN);
  // Returns on a Home toolbar, which lacks these items.
  if (space == nullptr || toggle == nullptr || home_screen == nullptr) return;
  // The tracking separator sits on the sidebar's edge: what is left of the sidebar's width
  // after the padding, both buttons and the gaps between the four items goes to the space.
  const int used = SIDE_PADDING + toggle->width() + home_screen->width() + 3 * SPACING;
  // Clamped at 0, so a sidebar narrower than the buttons never gives the space a negative width.
  space->setFixedWidth(std::max(0, width - used));
}

void Toolbar::control_text_did_change(const QString& text) {
  const auto* home = std::get_if<ToolbarType::Home>(&type_.value);
  // Forwarded only on a Home toolbar that holds a controller. Otherwise the text change is
  // ignored.
  if (home != nullptr && home->home) home->home->context_filter_changed(text);
}

}  // namespace shell
