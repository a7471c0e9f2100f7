#pragma once

// The pages of a detail tab that show no live data: loading, not found, could not be read, and the
// scrolling stack that holds the detail page's elements.

#include <string>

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
// "<Kind> <name> could not be read".
QString unreadable_text(const ::entity::EntityType& entity_type);

QWidget* loading_page(const controls::style::Style& style, const ::entity::EntityType& entity_type, QWidget* parent);
QWidget* not_found_page(const controls::style::Style& style, const ::entity::EntityType& entity_type, QWidget* parent);
// The detail page's place while the object cannot be read: that it could not be read, and why (the
// reader's message: the field path and the expected type) in the failed colour.
QWidget* unreadable_page(const controls::style::Style& style, const ::entity::EntityType& entity_type,
                         const std::string& reason, QWidget* parent);
// The elements' views top to bottom, 30 apart, in a vertical scroll view.
QScrollArea* stacked_page(const controls::style::Style& style, const elements::common::reloader::ElementList& elements,
                          QWidget* parent);

}  // namespace panels::entity
