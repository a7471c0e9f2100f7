/*
 * Reports whether a restart rolls out for a kind: only Deployment, DaemonSet and StatefulSet,
 * single or list.
 */
#include "background/entity/rollout_restart.h"

namespace entity {

bool rolls_out_on_restart(const EntityType& kind) {
  using T = EntityType;
  return kind.is<T::Deployment>() || kind.is<T::DaemonSet>() || kind.is<T::StatefulSet>() ||
         kind.is<T::DeploymentList>() || kind.is<T::DaemonSetList>() || kind.is<T::StatefulSetList>();
}

}  // namespace entity
