#include "page_support.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include "app/controls/style.h"

namespace detail_page_test {

kube::Object object(std::string_view json) {
  auto parsed = kube::Object::parse(json);
  EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : kube::Object();
}

StackedPage stack(elements::common::reloader::ElementList elements, const std::optional<entity::Entity>& copy,
                  int width) {
  StackedPage page{std::make_unique<QWidget>(), std::move(elements)};
  QPalette colours = page.root->palette();
  colours.setColor(QPalette::Window, controls::style::Style::dark().background);
  page.root->setPalette(colours);
  page.root->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(page.root.get());
  layout->setSpacing(10);
  for (const auto& element : page.elements) layout->addWidget(element.view());
  layout->addStretch(1);
  if (copy) elements::common::reloader::reload_all(page.elements, *copy);
  page.root->resize(width, 400);
  page.root->resize(width, std::max(400, layout->totalHeightForWidth(width)));
  page.root->show();
  layout->activate();
  return page;
}

QStringList shown_texts(const QWidget& root) {
  QStringList texts;
  for (const auto* label : root.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&root)) texts << label->text();
  }
  for (const auto* view : root.findChildren<QPlainTextEdit*>()) {
    if (view->isVisibleTo(&root)) texts << view->toPlainText();
  }
  return texts;
}

bool shows(const QWidget& root, const QString& needle) {
  for (const auto& text : shown_texts(root)) {
    if (text.contains(needle)) return true;
  }
  return false;
}

}  // namespace detail_page_test
