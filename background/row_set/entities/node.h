#pragma once

// The row record of a node and the node tables' rows.

#include <optional>
#include <string>
#include <vector>

namespace row_set::entities::node {
struct Node;  // declared before row_record.h, which names it
}

#include "background/entity/entity_type.h"
#include "background/entity/row_record.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "background/row_set/row_meta.h"
#include "kube/object.h"
#include "kube/object_value.h"

namespace row_set::entities::node {

// Nodes are cluster-scoped: namespace_ is always absent.
struct Node : entity::CommonFields {
  std::string cpu = "-";
  std::string memory = "-";
  std::string version;  // status.nodeInfo.kubeletVersion
  // status.phase when the node reports one; otherwise its readiness as `kubectl get nodes` prints it:
  // "Ready", "NotReady" or "Unknown", followed by ",SchedulingDisabled" when it is cordoned.
  std::string conditions;

  static Node from_object(const kube::Value& object);
  // A copy whose cpu and memory texts come from a metrics.k8s.io/v1beta1 NodeMetrics; unchanged
  // without metrics, "-" for a usage that cannot be read.
  Node with_metrics(const std::optional<kube::Object>& metrics) const;

  static std::vector<Column> columns();
  // A row of the node table with metrics: raw is a NodeListWithMetrics without metrics, so that
  // metrics arriving later still find it.
  Row row() const;
  // A row of the plain node table (name, version, age, conditions): raw is a NodeList.
  Row node_list_row() const;
  RowMeta row_meta() const;
  // The node's page.
  entity::EntityType target() const;

  bool operator==(const Node&) const = default;
};

}  // namespace row_set::entities::node
