// The focus ring: every control that Tab reaches is drawn differently while it has the focus,
// whatever paints it (Qt, the program or a style sheet); a control that takes no focus looks the
// same when given it anyway; the mark is no object for assistive tools.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFocusFrame>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

#include "app/controls/accessible/install.h"
#include "app/controls/checkbox.h"
#include "app/controls/find_field.h"
#include "app/controls/fonts.h"
#include "app/controls/hyper_link.h"
#include "app/controls/outline/outline.h"
#include "app/controls/outline/outline_item.h"
#include "app/controls/popup_button.h"
#include "app/controls/table/table.h"
#include "app/controls/tabs/close_button.h"
#include "app/elements/common/resize_text_view.h"
#include "app/shell/context_list.h"
#include "app/shell/search_field.h"
#include "ui/ui_actions.h"

namespace {

using entity::EntityType;

const auto STYLE = controls::style::Style::dark();

// A window holding one control with room around it.
struct Host {
  QWidget window;
  QWidget* control;

  explicit Host(const std::function<QWidget*(QWidget*)>& make) {
    window.resize(320, 220);
    auto* stack = new QVBoxLayout(&window);
    stack->setContentsMargins(12, 12, 12, 12);
    control = make(&window);
    stack->addWidget(control);
    window.show();
    window.activateWindow();
  }

  QImage picture() { return window.grab().toImage(); }
};

TEST(FocusRing, ControlsThatTabReachesShowTheFocusAndNoOtherDoes) {
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    bool marked;
  };
  const Case cases[] = {
      {"sheet button", [](QWidget* parent) {
         auto* button = new QPushButton(QStringLiteral("Delete"), parent);
         button->setFocusPolicy(Qt::TabFocus);
         button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(10, 132, 255);"
                                              " border: none; border-radius: 5px; }"
                                              "QPushButton:focus { outline: none; }"));
         return button;
       }, true},
      {"checkbox", [](QWidget* parent) { return new elements::common::checkbox::Checkbox(STYLE, "Force", parent); }, true},
      {"find field", [](QWidget* parent) { return new controls::find_field::FindField(nullptr, parent); }, true},
      {"table", [](QWidget* parent) {
         return new controls::table::Table(STYLE, row_set::RowSet(EntityType::NamespaceList{}), nullptr, parent);
       }, true},
      {"sidebar", [](QWidget* parent) {
         return new controls::outline::Outline(STYLE, controls::outline::OutlineItem::menu(),
                                               row_set::RowSet(EntityType::CustomResourceDefinitionList{}), parent);
       }, true},
      {"Home's cards", [](QWidget* parent) {
         // As Home holds them: in a scroll area that takes no focus itself.
         auto* scroll = new QScrollArea(parent);
         scroll->setFocusPolicy(Qt::NoFocus);
         scroll->setFrameShape(QFrame::NoFrame);
         scroll->setWidgetResizable(true);
         auto* cards = new shell::ContextList(STYLE);
         cards->set_contexts({{"dev", "dev-cluster", "dev-user", "/nowhere/config"}});
         scroll->setWidget(cards);
         scroll->setFocusProxy(cards);
         return scroll;
       }, true},
      {"link", [](QWidget* parent) {
         return new controls::hyper_link::HyperLink("web", STYLE, EntityType::Pod{"", "web", "default"}, nullptr, parent);
       }, false},
      {"tab close button", [](QWidget* parent) { return new controls::tabs::CloseButton(STYLE, [] {}, parent); }, false},
      {"shell button", [](QWidget* parent) { return new elements::common::button::PopupButton(parent); }, false},
  };
  controls::accessible::install();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(c.make);
    ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &host.window; }));
    host.window.setFocus();
    ASSERT_TRUE(ui_test::wait_for_posted());
    const QImage without = host.picture();
    host.control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ui_test::wait_until([&] { return host.control->hasFocus(); }));
    if (c.marked) {
      EXPECT_TRUE(ui_test::wait_until([&] { return host.picture() != without; }));
      // The mark is no part of the control for assistive tools.
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(host.control);
      for (int i = 0; control != nullptr && i < control->childCount(); ++i) {
        QAccessibleInterface* child = control->child(i);
        EXPECT_FALSE(child != nullptr && child->object() != nullptr && child->object()->inherits("QFocusFrame"));
      }
    } else {
      ASSERT_TRUE(ui_test::wait_for_posted());
      EXPECT_EQ(host.picture(), without);
    }
    // The mark goes with the focus.
    host.window.setFocus();
    EXPECT_TRUE(ui_test::wait_until([&] { return host.picture() == without; }));
  }
}

// The pixels `control` draws for its text: where it looks different with the text than with
// blanks in its place, at the size it takes for the text, both without the focus. `size` is set
// to that size.
QImage ink_of(const std::function<QWidget*(QWidget*, const QString&)>& make, const QString& text, QSize& size) {
  const auto picture = [&](const QString& shown) {
    Host host([&](QWidget* parent) { return make(parent, shown); });
    if (size.isEmpty()) {
      EXPECT_TRUE(ui_test::wait_for_posted());
      const int width = host.control->width();
      size = {width, host.control->hasHeightForWidth() ? host.control->heightForWidth(width)
                                                       : host.control->sizeHint().height()};
    }
    host.control->setFixedSize(size);
    // The window gives its first control the focus as it shows.
    host.window.setFocus();
    EXPECT_TRUE(ui_test::wait_until([&] { return host.control->size() == size && !host.control->hasFocus(); }));
    EXPECT_TRUE(ui_test::wait_for_posted());
    return host.control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage with = picture(text);
  QString blanks = text;
  for (QChar& c : blanks) {
    if (c != QLatin1Char('\n')) c = QLatin1Char(' ');
  }
  const QImage without = picture(blanks);
  QImage ink(size, QImage::Format_Mono);
  ink.fill(0);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) ink.setPixel(x, y, with.pixel(x, y) != without.pixel(x, y) ? 1 : 0);
  }
  return ink;
}

// The ring's pixels over `control` of `size` while it has the focus: what the mark draws alone.
QImage ring_over(const std::function<QWidget*(QWidget*, const QString&)>& make, const QString& text, QSize size) {
  Host host([&](QWidget* parent) { return make(parent, text); });
  host.control->setFixedSize(size);
  EXPECT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &host.window; }));
  host.control->setFocus(Qt::TabFocusReason);
  QFocusFrame* mark = nullptr;
  EXPECT_TRUE(ui_test::wait_until([&] {
    mark = host.control->findChild<QFocusFrame*>();
    return host.control->hasFocus() && mark != nullptr && mark->isVisible() && mark->size() == size;
  }));
  QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  if (mark != nullptr) mark->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
  return drawn;
}

// Where the ring and the text of the control it marks share a pixel.
std::vector<QPoint> covered(const std::function<QWidget*(QWidget*, const QString&)>& make, const QString& text) {
  QSize size;
  const QImage ink = ink_of(make, text, size);
  const QImage ring = ring_over(make, text, size);
  std::vector<QPoint> both;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      if (ink.pixelIndex(x, y) == 1 && qAlpha(ring.pixel(x, y)) != 0) both.emplace_back(x, y);
    }
  }
  return both;
}

// The ring lies around what the control shows, never over a pixel of its text: descenders,
// brackets and accents at a value's first and last rows, a field's or a button's text.
TEST(FocusRing, TheRingNeverCoversTheTextOfWhatItMarks) {
  using elements::common::text_field::ResizeTextView;
  const auto value = [](double size) {
    return [size](QWidget* parent, const QString& text) {
      auto* view = new ResizeTextView(STYLE.detail.value_text, size, parent);
      view->set_text(text);
      return view;
    };
  };
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget*, const QString&)> make;
    QString text;
  };
  const QString descenders = QStringLiteral("usage (gyp) [qj] Ég");
  const Case cases[] = {
      {"value at 11", value(11), descenders},
      {"value at 13", value(13), descenders},
      {"value at 15", value(15), descenders},
      {"value at 20", value(20), descenders},
      {"value of two lines", value(13), QStringLiteral("Ýpsilon (top)\nusage (gyp)")},
      {"long value", value(13), (descenders + QLatin1Char('\n')).repeated(40)},
      {"find field", [](QWidget* parent, const QString& text) {
         auto* field = new controls::find_field::FindField(nullptr, parent);
         field->setText(text);
         return field;
       }, descenders},
      {"search field", [](QWidget* parent, const QString& text) {
         auto* field = new shell::SearchField(STYLE, parent);
         field->setText(text);
         return field;
       }, descenders},
      {"sheet button", [](QWidget* parent, const QString& text) {
         auto* button = new QPushButton(text, parent);
         button->setFocusPolicy(Qt::TabFocus);
         button->setFont(controls::fonts::ui_font(13));
         button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(10, 132, 255);"
                                              " border: none; border-radius: 5px; padding: 4px 18px; }"
                                              "QPushButton:focus { outline: none; }"));
         return button;
       }, QStringLiteral("Apply (gyp)")},
      {"checkbox", [](QWidget* parent, const QString& text) {
         return new elements::common::checkbox::Checkbox(STYLE, text, parent);
       }, QStringLiteral("Force (gyp)")},
  };
  controls::accessible::install();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QPoint> both = covered(c.make, c.text);
    EXPECT_TRUE(both.empty()) << both.size() << " pixels of text under the ring, the first at " << both.front().x()
                              << ", " << both.front().y();
  }
}

}  // namespace
