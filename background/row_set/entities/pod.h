#pragma once

// The row record of a pod and the pod tables' rows.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace row_set::entities::pod {
struct Pod;  // declared before row_record.h, which names it
}

#include "background/entity/entity_type.h"
#include "background/entity/row_record.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/pod_status.h"
#include "background/row_set/entities/table_view_entity.h"
#include "background/row_set/row_meta.h"
#include "background/row_set/state.h"
#include "kube/object.h"
#include "kube/object_value.h"
#include "kube/time.h"

namespace row_set::entities::pod {

struct Pod : entity::CommonFields {
  // namespace_ is always present: the empty text when the object has none.
  State status;
  std::vector<Container> containers;  // one per status.containerStatuses entry, in order
  std::int64_t restart = 0;           // sum of restartCount
  // When the first restarted container last terminated; the table renders the time since then.
  std::optional<kube::Time> last_restart;
  std::optional<std::string> node;
  std::string pod_ip;
  std::string cpu = "-";
  std::string memory = "-";
  // (reason, message) of every condition with a message, in the object's order; absent when none.
  std::optional<std::vector<std::pair<std::string, std::string>>> warnings;

  static Pod from_object(const kube::Value& object);
  // A copy whose cpu and memory texts are the sums over the containers of a
  // metrics.k8s.io/v1beta1 PodMetrics; unchanged without metrics, "-" for a sum that cannot be read.
  Pod with_metrics(const std::optional<kube::Object>& metrics) const;

  static std::vector<Column> columns();
  // A row of the pod tables with metrics: raw is a PodListWithMetrics without metrics.
  Row row() const;
  // A row of the plain pod table (name, namespace, containers, restart, age, status): raw is a PodList.
  Row pod_list_row() const;
  RowMeta row_meta() const;
  // The pod's page with its live metrics.
  entity::EntityType target() const;

  bool operator==(const Pod&) const = default;
};

}  // namespace row_set::entities::pod
