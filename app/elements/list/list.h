#pragma once

// The list element: a caption over one line per item of one list of the object: the ports of
// a container, a service or an endpoint slice, a container's environment variables or volume
// mounts, or an ingress's rules. Lines come sorted by their label; items that share a label
// (unnamed ports, two mounts of one volume, the paths of one host) each keep their own line,
// in the object's order. A list with no lines hides itself.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QLabel>
#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "app/elements/common/resize_text_view.h"

namespace elements::list {

enum class ListKind : std::uint8_t {
  ContainerPorts,        // "Ports" of a container value
  ServicePorts,          // "Ports" of a Service
  EnvironmentVariables,  // "Environment variables" of a container value
  Volumes,               // "Volumes" (the mounts) of a container value
  IngressRules,          // "Rules" of an Ingress
  EndpointPorts,         // "Ports" of an EndpointSlice
};

// One line: its label and its text.
using Entry = std::pair<std::string, std::string>;

// The lines the kind reads from the object, sorted by label (byte order), items with equal
// labels in the object's order; none for an object the kind does not read.
std::vector<Entry> entries(ListKind kind, const entity::Entity& entity);

class List final : public QWidget, public common::reloader::ElementReloader {
 public:
  List(ListKind kind, controls::style::Style style, QWidget* parent = nullptr);

  void reload(const entity::Entity& entity) override;
  QWidget* view() override { return this; }
  void stop() override {}

  ListKind kind() const { return kind_; }
  QLabel& caption() { return *caption_; }
  common::text_field::ResizeTextView& lines() { return *lines_; }

 private:
  controls::style::Style style_;
  ListKind kind_;
  QLabel* caption_;
  common::text_field::ResizeTextView* lines_;
};

}  // namespace elements::list
