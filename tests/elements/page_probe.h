#pragma once

// What a detail page gives away: the texts its widgets show, what accessibility clients read
// and what a user can copy, for tests that hidden values stay hidden.

#include <memory>
#include <string_view>

#include <QScrollArea>

#include <QString>
#include <QStringList>

#include "app/elements/common/reloader.h"
#include "background/entity/entity.h"

class QWidget;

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

// A received object from JSON; the test fails on text that does not parse.
kube::Object object(std::string_view json);

}  // namespace elements_test
