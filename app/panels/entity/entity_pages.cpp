/*
 * Builds the widgets and texts a detail tab shows in place of live data. The texts come from the
 * id extracted from the kind and are empty when the kind carries none. Each message page is a
 * centred column made by message_page: a blank title row, a picture (a spinner or a warning sign),
 * then one or two text fields. stacked_page instead puts the detail elements' views into a
 * FlippedStack inside a scroll view.
 */
#include "app/panels/entity/entity_pages.h"

#include <initializer_list>
#include <string>

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/controls/flipped_stack.h"
#include "app/controls/outside_text.h"
#include "app/controls/scroll_view.h"
#include "app/controls/symbol_view.h"
#include "app/controls/symbols.h"
#include "app/controls/text_field.h"
#include "app/panels/path_utilities.h"
#include "background/entity/entity_id.h"

namespace panels::entity {

namespace {

using ::entity::EntityType;

QString where(const EntityType& entity_type, const ::entity::EntityId& identity, const char* cluster,
              const char* namespaced) {
  // A cluster-scoped kind gets the cluster text alone and its namespace is ignored. Example: with
  // namespaced " from " and namespace "default", the result is " from default namespace".
  if (entity_type.is_cluster()) return QString::fromLatin1(cluster);
  return QString::fromLatin1(namespaced) + QString::fromStdString(identity.namespace_) + QStringLiteral(" namespace");
}

QString kind_and_name(const EntityType& entity_type, const ::entity::EntityId& identity) {
  // Example: kind "Pod" with name "web" gives "Pod web".
  return QString::fromStdString(entity_type.name()) + QLatin1Char(' ') + QString::fromStdString(identity.name);
}

// A centred column: an empty line, the picture, the texts.
QWidget* message_page(const controls::style::Style& style, QWidget* picture, std::initializer_list<QLabel*> texts,
                      QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setAutoFillBackground(true);
  QPalette colors = page->palette();
  colors.setColor(QPalette::Window, style.background);
  page->setPalette(colors);
  auto* column = new QVBoxLayout(page);
  column->setSpacing(30);
  // The stretches of 1 above and 2 below split the spare height 1:2. Example: 300 spare pixels put
  // 100 above the content and 200 below it, so the content sits above the centre.
  column->addStretch(1);
  // The title field gets no text, so it only holds one row of space above the picture.
  column->addWidget(elements::common::text_field::title_text_field(Qt::white, 18, page), 0, Qt::AlignHCenter);
  // The picture and texts are created without a parent; reparenting them makes the page own and
  // delete them.
  picture->setParent(page);
  column->addWidget(picture, 0, Qt::AlignHCenter);
  for (auto* text : texts) {
    text->setParent(page);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
  }
  column->addStretch(2);
  return page;
}

QWidget* warning_sign(const QColor& color) {
  controls::symbols::Symbol warning;
  warning.config = controls::symbols::Symbol::PointSize{50, 0.0};
  warning.name = controls::symbols::SymbolName::ExclamationmarkTriangleFill;
  warning.color = color;
  return warning.build();
}

}  // namespace

QString loading_text(const EntityType& entity_type) {
  const auto identity = entity_type.extract_id();
  if (!identity) return {};
  // Cluster kinds pass an empty cluster text, so their text ends after the name, as in "loading
  // Pod web".
  return QStringLiteral("loading ") + kind_and_name(entity_type, *identity) + where(entity_type, *identity, "", " from ");
}

QString not_found_text(const EntityType& entity_type) {
  const auto identity = entity_type.extract_id();
  if (!identity) return {};
  return kind_and_name(entity_type, *identity) +
         where(entity_type, *identity, " not found in global scope", " not found in ");
}

QWidget* loading_page(const controls::style::Style& style, const EntityType& entity_type, QWidget* parent) {
  auto* text = elements::common::text_field::title_text_field(QColor(128, 128, 128), 18);
  text->setText(loading_text(entity_type));
  auto* spinner = new panels::LoadSpinner;
  QWidget* page = message_page(style, spinner, {text}, parent);
  // Shown once on the page: without a parent it would show as a window of its own.
  spinner->show();
  return page;
}

QString unreadable_text(const EntityType& entity_type) {
  const auto identity = entity_type.extract_id();
  if (!identity) return {};
  return kind_and_name(entity_type, *identity) + QStringLiteral(" could not be read");
}

QWidget* not_found_page(const controls::style::Style& style, const EntityType& entity_type, QWidget* parent) {
  auto* text = elements::common::text_field::title_text_field(Qt::white, 18);
  text->setText(not_found_text(entity_type));
  // The not-found sign has a fixed yellow, while the unreadable page colours its sign with the
  // style's failed status.
  return message_page(style, warning_sign(QColor(255, 204, 0)), {text}, parent);
}

QWidget* unreadable_page(const controls::style::Style& style, const EntityType& entity_type, const std::string& reason,
                         QWidget* parent) {
  auto* text = elements::common::text_field::title_text_field(Qt::white, 18);
  text->setText(unreadable_text(entity_type));
  auto* why = elements::common::text_field::title_text_field(style.status.failed, 13);
  why->setText(controls::outside_text::single_line(QString::fromStdString(reason)));
  // The reason goes in a smaller 13-point field under the main text, so a long reader message
  // stays apart from the title.
  return message_page(style, warning_sign(style.status.failed), {text, why}, parent);
}

QScrollArea* stacked_page(const controls::style::Style& style, const elements::common::reloader::ElementList& elements,
                          QWidget* parent) {
  auto* scroll = new controls::scroll_view::ScrollView(parent);
  // The page takes the focus, so that its keys scroll it: a screen reader meets it by its name.
  scroll->setAccessibleName(QStringLiteral("Detail"));
  // The stack follows the viewport width and the page never scrolls sideways; only its height
  // scrolls.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* stack = new elements::common::flipped_stack::FlippedStack;
  stack->setAutoFillBackground(true);
  QPalette colors = stack->palette();
  colors.setColor(QPalette::Window, style.background);
  stack->setPalette(colors);
  stack->stack().setSpacing(30);
  for (const auto& element : elements) {
    // Elements without a view are skipped, so they take no row and no spacing.
    if (auto* view = element.view()) stack->stack().addWidget(view);
  }
  // The trailing stretch keeps the views packed at the top when they are shorter than the
  // viewport.
  stack->stack().addStretch(1);
  scroll->setWidget(stack);
  return scroll;
}

}  // namespace panels::entity
