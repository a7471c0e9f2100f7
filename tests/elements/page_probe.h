#pragma once

// What a detail page gives away: the texts its widgets show, what accessibility clients read
// and what a user can copy, for tests that hidden values stay hidden.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

#include <QScrollArea>

#include <QString>
#include <QStringList>

#include "app/elements/common/reloader.h"
#include "background/entity/entity.h"

#include <QWidget>

namespace elements_test {

// Every text the widget and its descendants show: labels, text views, links.
QStringList shown_texts(QWidget& root);
// Every text accessibility clients can read from the widget and its descendants.
QStringList accessible_texts(QWidget& root);
// The clipboard after selecting everything in each text view and copying it.
QStringList copied_texts(QWidget& root);

// True when `needle` occurs in one of the texts.
bool contains(const QStringList& texts, const QString& needle);

// The text elements of a detail page stacked as the page stacks them, in a scroll area with the
// page's background: the two headers, and for a ConfigMap or Secret its wall ("Data"). The
// elements are reloaded with `copy`.
struct Page {
  std::unique_ptr<QScrollArea> area;
  elements::common::reloader::ElementList elements;
};
Page detail_page(const entity::Entity& copy, int width = 560, int height = 640);

// The widgets below `root` of type T. Qt's own lookup casts through the meta-object, which
// the elements do not declare, so it would count every widget.
template <typename T>
std::size_t count_children(const QWidget& root) {
  const auto children = root.findChildren<QWidget*>();
  return static_cast<std::size_t>(
      std::count_if(children.begin(), children.end(), [](QWidget* child) { return dynamic_cast<T*>(child) != nullptr; }));
}

// A received object from JSON; the test fails on text that does not parse.
kube::Object object(std::string_view json);

}  // namespace elements_test
