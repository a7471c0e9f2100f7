// Renders every small control in each of its states and writes the pictures to the build's
// gallery folder: one per control and a contact sheet of them all, to be looked at.

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/controls/checkbox.h"
#include "app/controls/find_field.h"
#include "app/controls/flipped_stack.h"
#include "app/controls/fonts.h"
#include "app/controls/hyper_link.h"
#include "app/controls/path/menu_item.h"
#include "app/controls/path/path.h"
#include "app/controls/popup_button.h"
#include "app/controls/scroll_view.h"
#include "app/controls/split_views.h"
#include "app/controls/stack_with_lines.h"
#include "app/controls/symbol_view.h"
#include "app/controls/symbols.h"
#include "app/controls/text_field.h"
#include "ui/pictures.h"
#include "ui/ui_actions.h"

namespace {

using namespace controls;
using controls::style::Style;
using controls::symbols::SymbolName;
using controls::symbols::SymbolView;
using elements::common::text_field::title_text_field;

// Every sheet and caption draws its colours from this one dark style, so the pictures show the
// controls as that style colours them.
const Style STYLE = Style::dark();

// Builds the left-hand label of each sheet row, and the column headings of the symbols sheet, in
// the caption colour at size 11; the layout or row it is added to makes it a child and so owns it.
QLabel* caption(const QString& text) {
  QLabel* label = title_text_field(STYLE.detail.caption, 11.0);
  label->setText(text);
  return label;
}

// Labelled rows on the window background; state is applied once the rows are laid out.
class Sheet {
 public:
  // The root paints its whole area in `background` only because auto-fill is on and the palette's
  // Window role is set. The title spans row 0 across every column (a span of -1), so the rows that
  // `add` appends start at row 1.
  Sheet(QString name, QColor background = STYLE.background) : name_(std::move(name)), root_(new QWidget) {
    root_->setAutoFillBackground(true);
    QPalette colours = root_->palette();
    colours.setColor(QPalette::Window, background);
    root_->setPalette(colours);
    grid_ = new QGridLayout(root_.get());
    grid_->setContentsMargins(16, 14, 16, 14);
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(10);
    auto* title = title_text_field(STYLE.table.text, 13.0);
    title->setText(name_);
    grid_->addWidget(title, 0, 0, 1, -1);
  }

  // W is also named in `then`'s type, and a lambda cannot be deduced into a std::function, so
  // callers that pass a step spell W out, as in add<Checkbox>(...).
  template <typename W>
  W* add(const QString& label, W* widget, std::function<void(W&)> then = {}) {
    // rowCount() is one past the last used row, so each call appends a row below the previous one,
    // starting at 1 under the title.
    const int row = grid_->rowCount();
    grid_->addWidget(caption(label), row, 0, Qt::AlignVCenter);
    grid_->addWidget(widget, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // The step is only stored here, with the widget pointer captured by value; picture() runs it
    // once the rows have real geometry, since hovering a point or fixing a width means little
    // before layout.
    if (then) after_.push_back([widget, then] { then(*widget); });
    return widget;
  }

  QWidget& root() { return *root_; }

  // Shows the root at its layout's preferred size and waits so it lays out and paints. It then
  // runs the stored steps in the order they were added, waits again so their states repaint, and
  // renders. A failed save is only an EXPECT failure, so the image is still returned for the
  // contact sheet.
  QImage picture() {
    root_->adjustSize();
    root_->show();
    ui_test::wait(20);
    for (const auto& step : after_) step();
    ui_test::wait(20);
    QImage image = ui_test::render(*root_);
    EXPECT_TRUE(ui_test::save_picture(image, ui_test::PictureFolder::Gallery, name_ + ".png"));
    return image;
  }

 private:
  QString name_;
  // Owns the root; every widget added to the grid becomes its descendant, so all of them are
  // deleted with the Sheet when a sheet function returns.
  std::unique_ptr<QWidget> root_;
  QGridLayout* grid_;
  std::vector<std::function<void()>> after_;
};

// Lays the widgets side by side with no outer margins, so a row sits in its grid cell like a
// single widget; the layout reparents each widget to the row.
QWidget* row_of(std::vector<QWidget*> widgets, int spacing = 10) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  return row;
}

// One heading row names the five columns, then one row per symbol: plain, tinted with the link
// colour, a white and warning-colour palette, yellow monochrome, and a two-colour palette at the
// toolbar point size.
QImage symbols_sheet() {
  Sheet sheet("symbols");
  sheet.add("rendering", row_of({caption("plain"), caption("hierarchical"), caption("palette"), caption("monochrome"),
                                 caption("13 pt, palette")},
                                14));
  for (const auto name : app::symbols::ALL_SYMBOLS) {
    const int side = symbols::symbol_pixels(symbols::DEFAULT_POINT_SIZE);
    std::vector<QWidget*> views = {
        new SymbolView(symbols::symbol_image(name), side),
        new SymbolView(symbols::symbol_image(name, STYLE.table.link), side),
        new SymbolView(symbols::symbol_image_with_palette(name, {QColor(255, 255, 255), STYLE.detail.warning_text}),
                       side),
        new SymbolView(symbols::symbol_image_with_monochrome(name, QColor(255, 204, 0)), side),
        new SymbolView(symbols::symbol_image_with_palette(name, {STYLE.status.running, style::system_gray()}),
                       symbols::symbol_pixels(symbols::TOOLBAR_POINT_SIZE)),
    };
    // Each row is its own horizontal layout in its own cell, so only a fixed width makes the five
    // renderings line up in columns from one row to the next.
    for (QWidget* view : views) view->setFixedWidth(60);
    // The name is converted from UTF-8 with an explicit length, so it need not end in a null
    // character.
    sheet.add(QString::fromUtf8(app::symbols::system_name(name).data(), static_cast<qsizetype>(app::symbols::system_name(name).size())), row_of(views, 14));
  }
  return sheet.picture();
}

// One row per state kind, on the table background: a 10-point filled circle and a word chip, both
// drawn in that state's colour.
QImage state_colors_sheet() {
  Sheet sheet("state_colors", STYLE.table.background);
  const std::pair<const char*, row_set::State::Kind> states[] = {
      {"Running", row_set::State::Kind::Running},         {"Pending", row_set::State::Kind::Pending},
      {"Failed", row_set::State::Kind::Failed},           {"Terminating", row_set::State::Kind::Terminating},
      {"Unknown", row_set::State::Kind::Unknown},
  };
  for (const auto& [word, kind] : states) {
    QLabel* chip = title_text_field(STYLE.state_color(kind), STYLE.font_size);
    chip->setText(word);
    // These margins pad the chip around its word. Without auto-fill, the chip background set in
    // the palette would not be painted at all.
    chip->setContentsMargins(6, 1, 6, 1);
    chip->setAutoFillBackground(true);
    QPalette colours = chip->palette();
    colours.setColor(QPalette::Window, STYLE.table.chip_background);
    chip->setPalette(colours);
    auto* square = new SymbolView(symbols::symbol_image_with_monochrome(SymbolName::CircleFill, STYLE.state_color(kind)),
                                  symbols::symbol_pixels(10));
    sheet.add(word, row_of({square, chip}));
  }
  return sheet.picture();
}

// The single entity that every link on the hyper-link sheet is given; each link's shown text is
// passed separately.
const entity::EntityType POD = entity::EntityType::Pod{"uid", "web-0", "default"};

QImage hyper_link_sheet() {
  Sheet sheet("hyper_link", STYLE.table.background);
  sheet.add("normal", new hyper_link::HyperLink("web-7d9c6b5f4-x2kq8", STYLE, POD));
  sheet.add<hyper_link::HyperLink>("hovered", new hyper_link::HyperLink("web-7d9c6b5f4-x2kq8", STYLE, POD),
                                   [](auto& link) { ui_test::hover(&link, link.text_rect().center()); });
  sheet.add<hyper_link::HyperLink>("wide, pointer right of text",
                                   new hyper_link::HyperLink("kube-system", STYLE, POD), [](auto& link) {
                                     // The width is set in the stored step, before the hover, so x
                                     // = 200 lies inside the 240-pixel link and right of the short
                                     // text "kube-system".
                                     link.setFixedWidth(240);
                                     ui_test::hover(&link, QPoint(200, link.height() / 2));
                                   });
  auto* narrow = new hyper_link::HyperLink("a-very-long-deployment-name-that-is-elided", STYLE, POD);
  // The width is fixed before the row is added, so the long text is elided from the first layout
  // on.
  narrow->setFixedWidth(160);
  sheet.add("elided", narrow);
  sheet.add<hyper_link::HyperLink>("accents, hovered", new hyper_link::HyperLink("café-ñandú-ü", STYLE, POD),
                                   [](auto& link) { ui_test::hover(&link, link.text_rect().center()); });
  sheet.add("markup stays text", new hyper_link::HyperLink("<b>x</b> & y", STYLE, POD));
  return sheet.picture();
}

// Gives the first `checked` items the state true and the rest false. With four titles, checked = 1
// marks only "default", 3 marks all but the last, and 4 marks every item.
QMenu* path_menu(const QStringList& titles, int checked, path::SelectionMode mode) {
  auto* menu = new QMenu;
  path::set_selection_mode(*menu, mode);
  const QIcon image = symbols::symbol_image_with_palette(SymbolName::CircleFill, {STYLE.table.link});
  for (int i = 0; i < titles.size(); ++i) {
    auto* item = new path::MenuItem(STYLE, titles[i], image, menu);
    item->set_state(i < checked);
    menu->addAction(item);
  }
  return menu;
}

// Selectors with none, one or three of four items checked; the last constructor argument is true
// on the rows whose labels mention a separator, and on the path row's first two selectors.
QImage path_sheet() {
  Sheet sheet("path");
  const QStringList namespaces = {"default", "kube-system", "R&D", "<b>monitoring</b>"};
  using path::Path;
  using path::SelectionMode;
  sheet.add("none checked", new Path(STYLE, path_menu(namespaces, 0, SelectionMode::SelectAny), false));
  sheet.add("one", new Path(STYLE, path_menu(namespaces, 1, SelectionMode::SelectAny), false));
  sheet.add("three", new Path(STYLE, path_menu(namespaces, 3, SelectionMode::SelectAny), false));
  sheet.add("separator", new Path(STYLE, path_menu(namespaces, 1, SelectionMode::SelectOne), true));
  sheet.add<Path>("hovered", new Path(STYLE, path_menu(namespaces, 1, SelectionMode::SelectAny), false),
                  [](auto& path) { ui_test::hover(&path); });
  sheet.add<Path>("hovered, separator", new Path(STYLE, path_menu(namespaces, 4, SelectionMode::SelectAny), true),
                  [](auto& path) { ui_test::hover(&path); });
  auto* narrow = new Path(STYLE, path_menu({"a-very-long-object-name-for-a-narrow-selector"}, 1, SelectionMode::SelectOne),
                          true);
  narrow->setFixedWidth(150);
  sheet.add("elided", narrow);
  // A path row as the list pages show it: selectors on a hairline stack.
  auto* bar = new stack_with_lines::StackWithLines(STYLE);
  bar->stack().setContentsMargins(5, 3, 0, 3);
  bar->stack().addWidget(new Path(STYLE, path_menu({"kind-cluster"}, 1, SelectionMode::SelectOne), true));
  bar->stack().addWidget(new Path(STYLE, path_menu({"Pods"}, 1, SelectionMode::SelectAny), true));
  bar->stack().addWidget(new Path(STYLE, path_menu(namespaces, 2, SelectionMode::SelectAny), false));
  // The stretch packs the three selectors to the left of the 420-pixel bar instead of spreading
  // them out.
  bar->stack().addStretch(1);
  bar->setFixedWidth(420);
  sheet.add("path row", bar);
  return sheet.picture();
}

// The menu is a window of its own, so it is popped up and rendered directly instead of being
// placed on a sheet; `owner` lives until the function returns. The menu is hidden before
// returning.
QImage menu_sheet() {
  QMenu* menu = path_menu({"default", "kube-system", "R&D", "<b>monitoring</b>"}, 2, path::SelectionMode::SelectAny);
  path::Path owner(STYLE, menu, false);
  menu->popup(QPoint(0, 0));
  ui_test::wait(20);
  // Index 1 is "kube-system", which checked = 2 leaves checked, so the picture shows a checked
  // item under the pointer.
  auto* second = qobject_cast<path::MenuItem*>(menu->actions()[1]);
  ui_test::hover(second->row());
  ui_test::wait(20);
  const QImage image = ui_test::render(*menu);
  EXPECT_TRUE(ui_test::save_picture(image, ui_test::PictureFolder::Gallery, "path_menu.png"));
  menu->hide();
  return image;
}

QImage checkbox_sheet() {
  Sheet sheet("checkbox");
  using elements::common::checkbox::Checkbox;
  sheet.add("unchecked", new Checkbox(STYLE, "Force delete"));
  sheet.add<Checkbox>("checked", new Checkbox(STYLE, "Force delete"), [](auto& box) { box.setChecked(true); });
  // setDown shows the pressed look without a click, so no toggling changes the checked state.
  sheet.add<Checkbox>("pressed", new Checkbox(STYLE, "Force delete"), [](auto& box) { box.setDown(true); });
  sheet.add<Checkbox>("checked, pressed", new Checkbox(STYLE, "Force delete"), [](auto& box) {
    box.setChecked(true);
    box.setDown(true);
  });
  sheet.add<Checkbox>("disabled", new Checkbox(STYLE, "R&D <b>x</b>"), [](auto& box) { box.setEnabled(false); });
  return sheet.picture();
}

QImage text_sheet() {
  Sheet sheet("text_fields");
  QLabel* title = title_text_field(STYLE.modal.pending, 15.0);
  title->setText("Delete");
  sheet.add("title 15", title);
  QLabel* subtitle = title_text_field(STYLE.modal.running, 12.0);
  subtitle->setText("items: 3");
  sheet.add("subtitle 12", subtitle);
  QLabel* outside = title_text_field(STYLE.detail.value_text, 13.0);
  outside->setText("<b>x</b> & a&b");
  sheet.add("outside text", outside);

  // FindField's first argument receives text changes; this local type serves as both that
  // receiver, ignoring every change, and the field's parent.
  struct Bar : QWidget, find_field::TextChangedReceiver {
    void text_changed(find_field::FindField&) override {}
  };
  auto make_bar = [](const QString& text) {
    auto* bar = new Bar;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* field = new find_field::FindField(bar, bar);
    field->setText(text);
    field->setFixedWidth(260);
    layout->addWidget(field);
    return bar;
  };
  sheet.add("find, empty", make_bar(QString()));
  sheet.add("find, with text", make_bar("nginx"));

  auto* stack = new elements::common::flipped_stack::FlippedStack;
  stack->stack().setSpacing(6);
  for (const char* text : {"first", "second", "third"}) {
    QLabel* label = title_text_field(STYLE.table.text, 13.0);
    label->setText(text);
    stack->stack().addWidget(label);
  }
  sheet.add("flipped stack", stack);

  auto* popup = new elements::common::button::PopupButton;
  popup->setIcon(symbols::symbol_image_with_palette(SymbolName::AppleTerminal, {QColor(255, 255, 255)}));
  popup->setIconSize(QSize(16, 16));
  sheet.add("popup button", popup);
  auto* hovered = new elements::common::button::PopupButton;
  hovered->setIcon(symbols::symbol_image_with_palette(SymbolName::AppleTerminal, {QColor(255, 255, 255)}));
  hovered->setIconSize(QSize(16, 16));
  // Identical to the button above; only the stored hover step separates the two rows.
  sheet.add<elements::common::button::PopupButton>("popup button, hovered", hovered,
                                                   [](auto& button) { ui_test::hover(&button); });
  return sheet.picture();
}

// The minimum size keeps each pane of a split big enough to show its text and fill colour.
QWidget* pane(const QString& text, QColor fill) {
  QLabel* label = title_text_field(STYLE.table.text, 13.0);
  label->setText(text);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  QPalette colours = label->palette();
  colours.setColor(QPalette::Window, fill);
  label->setPalette(colours);
  label->setMinimumSize(120, 70);
  return label;
}

QImage layout_sheet() {
  Sheet sheet("split_and_scroll");
  auto* sidebar = new split_view::NSSplitViewSidebar(STYLE);
  sidebar->addWidget(pane("sidebar", STYLE.background));
  sidebar->addWidget(pane("panels", STYLE.table.background));
  sheet.add("sidebar split", sidebar);
  auto* panels = new split_view::NSSplitViewColorHeader(STYLE);
  panels->addWidget(pane("panel 1", STYLE.table.background));
  panels->addWidget(pane("panel 2", STYLE.table.background));
  sheet.add("panel split", panels);

  // Twenty long rows in a 260 by 120 view overflow both ways. The area is not resizable, so the
  // content keeps its own size and both bars have a range.
  auto* scroll = new scroll_view::ScrollView;
  auto* content = new QWidget;
  auto* lines = new QVBoxLayout(content);
  for (int i = 0; i < 20; ++i) {
    QLabel* label = title_text_field(STYLE.table.text, 13.0);
    label->setText(QStringLiteral("row %1 of a long list that scrolls both ways and further").arg(i));
    lines->addWidget(label);
  }
  scroll->setWidget(content);
  scroll->setFixedSize(260, 120);
  scroll->viewport()->setAutoFillBackground(true);
  QPalette colours = scroll->viewport()->palette();
  colours.setColor(QPalette::Window, STYLE.table.background);
  scroll->viewport()->setPalette(colours);
  // Scrolling is deferred until the sheet is shown and the bar has its range; setValue clamps to
  // the range, so an earlier call could leave it at 0.
  sheet.add<scroll_view::ScrollView>("scroll view", scroll,
                                           [](auto& area) { area.verticalScrollBar()->setValue(80); });

  auto* lined = new stack_with_lines::StackWithLines(STYLE);
  lined->stack().setContentsMargins(5, 6, 5, 6);
  QLabel* inside = title_text_field(STYLE.table.text, 12.0);
  inside->setText("stack with hairlines");
  lined->stack().addWidget(inside);
  lined->setFixedWidth(260);
  sheet.add("stack with lines", lined);
  return sheet.picture();
}

// Sizes are taken in logical pixels, each picture's size divided by its pixel ratio. For two
// pictures of 400×100 and 300×50, the width is 400 + 2×24 = 448 and the height 24 + 124 + 74 =
// 222. The image is allocated at 896×444 with ratio 2, so the logical positions below place the
// pictures sharply.
QImage contact_sheet(const std::vector<QImage>& pictures) {
  constexpr int GAP = 24;
  int width = 0;
  int height = GAP;
  for (const QImage& picture : pictures) {
    width = std::max(width, static_cast<int>(picture.width() / picture.devicePixelRatio()));
    height += static_cast<int>(picture.height() / picture.devicePixelRatio()) + GAP;
  }
  QImage sheet(QSize(width + 2 * GAP, height) * 2, QImage::Format_ARGB32_Premultiplied);
  sheet.setDevicePixelRatio(2);
  sheet.fill(QColor(12, 12, 14));
  QPainter painter(&sheet);
  int y = GAP;
  for (const QImage& picture : pictures) {
    painter.drawImage(QPoint(GAP, y), picture);
    y += static_cast<int>(picture.height() / picture.devicePixelRatio()) + GAP;
  }
  return sheet;
}

// Each sheet saves its own file as it is built; the pictures are then stacked top to bottom in
// this order on the contact sheet.
TEST(Gallery, EveryControlInEveryState) {
  const std::vector<QImage> pictures = {state_colors_sheet(), hyper_link_sheet(), path_sheet(), menu_sheet(),
                                        checkbox_sheet(),     text_sheet(),       layout_sheet(), symbols_sheet()};
  for (const QImage& picture : pictures) EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(ui_test::save_picture(contact_sheet(pictures), ui_test::PictureFolder::Gallery, "contact_sheet.png"));
}

}  // namespace
