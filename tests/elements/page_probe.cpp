/*
 * Builds detail pages for tests and collects what one gives away. shown_texts, accessible_texts
 * and copied_texts each walk a root widget and its descendants and return one flat list of
 * strings, which contains() then searches for a needle. detail_page stacks the header elements,
 * plus a wall for a ConfigMap or Secret, in a scroll area and reloads them with the given copy.
 */
#include "page_probe.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/controls/hyper_link.h"
#include "app/controls/style.h"
#include "app/elements/common/header_meta.h"
#include "app/elements/common/header_name.h"
#include "app/elements/common/resize_text_view.h"
#include "app/elements/common/title_wall.h"

namespace elements_test {

namespace {
using elements::common::text_field::ResizeTextView;

// The root comes first, since findChildren searches recursively but leaves out the widget it is
// called on.
QList<QWidget*> with_descendants(QWidget& root) {
  QList<QWidget*> all{&root};
  all += root.findChildren<QWidget*>();
  return all;
}
}  // namespace

QStringList shown_texts(QWidget& root) {
  QStringList out;
  for (auto* widget : with_descendants(root)) {
    if (auto* label = qobject_cast<QLabel*>(widget)) out << label->text();
    // The elements are matched with dynamic_cast rather than qobject_cast, because they do not
    // declare their own meta-object. A widget that matches more than one cast adds one entry for
    // each.
    if (auto* view = dynamic_cast<ResizeTextView*>(widget)) out << view->toPlainText();
    if (auto* link = dynamic_cast<controls::hyper_link::HyperLink*>(widget)) out << link->text();
  }
  return out;
}

QStringList accessible_texts(QWidget& root) {
  QStringList out;
  for (auto* widget : with_descendants(root)) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr) continue;
    // The four standard text kinds are added even when they are empty, so the list may hold empty
    // strings.
    for (auto kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
      out << accessible->text(kind);
    if (auto* text = accessible->textInterface()) out << text->text(0, text->characterCount());
  }
  return out;
}

QStringList copied_texts(QWidget& root) {
  QStringList out;
  for (auto* view : root.findChildren<ResizeTextView*>()) {
    // The clipboard is cleared before each copy, so a view that copies nothing gives an empty
    // entry instead of the previous view's text. As a side effect, every view is left with all of
    // its text selected.
    QApplication::clipboard()->clear();
    view->selectAll();
    view->copy();
    out << QApplication::clipboard()->text();
  }
  return out;
}

bool contains(const QStringList& texts, const QString& needle) {
  for (const auto& text : texts) {
    if (text.contains(needle)) return true;
  }
  return false;
}

Page detail_page(const entity::Entity& copy, int width, int height) {
  namespace common = elements::common;
  const auto style = controls::style::Style::dark();
  Page page{std::make_unique<QScrollArea>(), {}};
  page.elements.emplace_back(new common::header_name::EntityHeaderName(style, nullptr));
  page.elements.emplace_back(new common::header_meta::EntityHeaderMeta(style));
  const bool secret = copy.is<entity::Entity::Secret>();
  if (secret || copy.is<entity::Entity::ConfigMap>())
    page.elements.emplace_back(new common::title_wall::TitleWall(QStringLiteral("Data"), secret, style));

  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(10, 10, 10, 10);
  stack->setSpacing(10);
  for (const auto& element : page.elements) stack->addWidget(element.view());
  stack->addStretch(1);
  QPalette colours = page.area->palette();
  colours.setColor(QPalette::Window, style.background);
  page.area->setPalette(colours);
  page.area->setBackgroundRole(QPalette::Window);
  page.area->setFrameShape(QFrame::NoFrame);
  page.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content follows the area's width, and with no horizontal bar, long values have to wrap
  // instead of scrolling sideways.
  page.area->setWidgetResizable(true);
  page.area->setWidget(content);
  content->setAutoFillBackground(false);
  page.area->viewport()->setAutoFillBackground(true);
  page.area->resize(width, height);
  // Reloading comes after stacking and sizing, so the elements take their text at the page's
  // width.
  reload_all(page.elements, copy);
  page.area->show();
  return page;
}

kube::Object object(std::string_view json) {
  auto parsed = kube::Object::parse(json);
  // A parse failure is non-fatal: the test goes on with an empty Object.
  EXPECT_TRUE(parsed.has_value()) << json;
  return parsed ? *parsed : kube::Object();
}

}  // namespace elements_test
