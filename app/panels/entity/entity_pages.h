#pragma once

// The pages of a detail tab that show no live data: loading, not found, and the scrolling stack
// that holds the detail page's elements.

#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "background/entity/entity_type.h"

class QScrollArea;

namespace panels::entity {

// "loading <Kind> <name>", plus " from <namespace> namespace" for a namespaced kind, under a spinner.
QString loading_text(const ::entity::EntityType& entity_type);
// "<Kind> <name> not found in global scope" or "… not found in <namespace> namespace".
QString not_found_text(const ::entity::EntityType& entity_type);

QWidget* loading_page(const controls::style::Style& style, const ::entity::EntityType& entity_type, QWidget* parent);
QWidget* not_found_page(const controls::style::Style& style, const ::entity::EntityType& entity_type, QWidget* parent);
// The elements' views top to bottom, 30 apart, in a vertical scroll view.
QScrollArea* stacked_page(const controls::style::Style& style, const elements::common::reloader::ElementList& elements,
                          QWidget* parent);

}  // namespace panels::entity
