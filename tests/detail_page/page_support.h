#pragma once

// What the detail-page tests share: objects from JSON and from the shared fixtures, pages
// stacked as a detail tab stacks them, and the texts a page shows.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/elements/common/reloader.h"
#include "fixtures/shared_fixture.h"
#include "background/entity/entity.h"

namespace detail_page_test {

// A received object from JSON; the test fails on text that does not parse.
kube::Object object(std::string_view json);
// The text of a file under the shared fixtures folder; none when the folder is absent.
using test_fixtures::shared_fixture;

// The elements' views stacked top to bottom in a page of the given width, laid out; the
// elements are reloaded with `copy` when one is given.
struct StackedPage {
  std::unique_ptr<QWidget> root;
  elements::common::reloader::ElementList elements;
};
StackedPage stack(elements::common::reloader::ElementList elements, const std::optional<entity::Entity>& copy,
                  int width = 760);

// Every text the widget and its visible descendants show (labels and text views).
QStringList shown_texts(const QWidget& root);
bool shows(const QWidget& root, const QString& needle);

}  // namespace detail_page_test
