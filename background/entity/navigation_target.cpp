/*
 * Builds the EntityType navigation target for three sources: a held Entity, an owner reference and
 * an object reference. For an entity, an if-constexpr chain over the variant decides the target.
 * An event and some built-in kinds with no single-object alternative become
 * CustomResourceDefinitionEntity with a fixed group, version, kind and plural. Row-backed values
 * reuse their row's target, and workloads and a few other kinds copy uid, name and namespace.
 * Anything unmatched becomes an empty PodList.
 */
#include "background/entity/navigation_target.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "background/entity/entity.h"

namespace entity {

namespace {

using ET = EntityType;
using EN = Entity;

template <typename T, typename... Ts>
constexpr bool one_of = (std::is_same_v<T, Ts> || ...);

// A built-in kind without a single-object value of its own, addressed like a custom resource so
// that delete reaches it.
struct DynamicKind {
  std::string_view group;
  std::string_view version;
  std::string_view kind;
  std::string_view plural;
  // True for the cluster-scoped kinds below (VolumeAttachment, CSIDriver, CSINode), false for
  // ReplicationController.
  bool cluster_wide;
};

// The aggregate takes uid, name, namespace, version, group, kind, cluster_wide and plural in that
// order, so version comes before group, unlike in DynamicKind. An object with no namespace gets
// "".
ET dynamic_target(const kube::Object& object, const DynamicKind& kind) {
  return ET::CustomResourceDefinitionEntity{std::string(object.uid()),
                                            std::string(object.name()),
                                            std::string(object.namespace_().value_or("")),
                                            std::string(kind.version),
                                            std::string(kind.group),
                                            std::string(kind.kind),
                                            kind.cluster_wide,
                                            std::string(kind.plural)};
}

// Returns uid, name and namespace, with "" when there is no namespace, as an array so callers can
// unpack them with structured bindings and move each string into a target.
template <typename T>
std::array<std::string, 3> identity(const T& payload) {
  const auto& object = payload.object;
  return {std::string(object.uid()), std::string(object.name()), std::string(object.namespace_().value_or(""))};
}

}  // namespace

EntityType EntityType::from(const Entity& entity) {
  return std::visit(
      []<typename T>(const T& payload) -> ET {
        if constexpr (std::is_same_v<T, EN::Event>) {
          // An event has no single-object value; it is addressed as a core/v1 resource.
          const auto meta = payload.row_record().metadata();
          // Any missing uid, name or namespace in the row's metadata becomes "", and the address
          // is fixed as the namespaced core "v1" kind Event with plural "events".
          return ET::CustomResourceDefinitionEntity{std::string(meta.uid().value_or("")),
                                                    std::string(meta.name().value_or("")),
                                                    std::string(meta.namespace_().value_or("")),
                                                    "v1", "", "Event", false, "events"};
        } else if constexpr (std::is_same_v<T, EN::Unreadable>) {
          // An unreadable value already holds its target, which is returned unchanged.
          return payload.values->target;
        } else if constexpr (requires { payload.row_record().target(); }) {
          return payload.row_record().target();
        } else if constexpr (std::is_same_v<T, EN::PodWithMetric>) {
          // Only the pod's identity is kept; its metric values are not part of the target.
          auto [uid, name, namespace_] = identity(payload);
          return ET::PodWithMetric{std::move(uid), std::move(name), std::move(namespace_)};
        } else if constexpr (one_of<T, EN::Deployment, EN::ReplicaSet, EN::DaemonSet, EN::StatefulSet>) {
          using Target = std::conditional_t<
              std::is_same_v<T, EN::Deployment>, ET::Deployment,
              std::conditional_t<std::is_same_v<T, EN::ReplicaSet>, ET::ReplicaSet,
                                 std::conditional_t<std::is_same_v<T, EN::DaemonSet>, ET::DaemonSet, ET::StatefulSet>>>;
          // The actions name the object by its identity; its selector is not read here, and a
          // selector not read selects nothing.
          auto [uid, name, namespace_] = identity(payload);
          return Target{std::move(uid), std::move(name), std::move(namespace_), std::nullopt};
        } else if constexpr (std::is_same_v<T, EN::CronJob>) {
          auto [uid, name, namespace_] = identity(payload);
          return ET::CronJob{std::move(uid), std::move(name), std::move(namespace_)};
        } else if constexpr (std::is_same_v<T, EN::NetworkPolicy>) {
          auto [uid, name, namespace_] = identity(payload);
          return ET::NetworkPolicy{std::move(uid), std::move(name), std::move(namespace_)};
        } else if constexpr (std::is_same_v<T, EN::ReplicationController>) {
          // ReplicationController is namespaced, so cluster_wide is false and the object's own
          // namespace is carried.
          return dynamic_target(payload.object, {"", "v1", "ReplicationController", "replicationcontrollers", false});
        } else if constexpr (std::is_same_v<T, EN::VolumeAttachment>) {
          return dynamic_target(payload.object,
                                {"storage.k8s.io", "v1", "VolumeAttachment", "volumeattachments", true});
        } else if constexpr (std::is_same_v<T, EN::CSIDriver>) {
          return dynamic_target(payload.object, {"storage.k8s.io", "v1", "CSIDriver", "csidrivers", true});
        } else if constexpr (std::is_same_v<T, EN::CSINode>) {
          return dynamic_target(payload.object, {"storage.k8s.io", "v1", "CSINode", "csinodes", true});
        } else if constexpr (one_of<T, EN::CustomResourceDefinitionEntityList, EN::CustomResourceDefinitionEntity>) {
          // Custom resource entries and their lists delegate to DynamicObjectWrap, built from the
          // payload's entity_type and object, and use the target it computes.
          return row_set::entities::custom_resource_definition::DynamicObjectWrap{payload.entity_type, payload.object}
              .target();
        } else {
          // Each Entity alternative not matched above ends here and yields an empty PodList.
          return ET::PodList{};
        }
      },
      entity.variant());
}

std::optional<EntityType> EntityType::from(const ObjectMetaOwnerReference& owner) {
  const auto& kind = owner.owner.kind;
  // Any other kind, such as "Deployment", yields nullopt, and no target is built.
  if (kind != "ReplicaSet" && kind != "DaemonSet" && kind != "StatefulSet") return std::nullopt;
  // The owner's pods are those that name its uid (the owner's pod list filters by it); the
  // labels of one pod would narrow the list to that pod, or widen it to another owner's pods.
  LabelSelector selector{std::map<std::string, std::string>{}, std::nullopt};
  // The selector above has a present but empty label map, which selector_text turns into "" (every
  // pod), whereas nullopt would select nothing. The namespace comes from the owned object's
  // metadata.
  std::string uid(owner.owner.uid);
  std::string name(owner.owner.name);
  std::string namespace_(owner.meta.namespace_().value_or(""));
  if (kind == "ReplicaSet") return ReplicaSet{std::move(uid), std::move(name), std::move(namespace_), std::move(selector)};
  if (kind == "DaemonSet") return DaemonSet{std::move(uid), std::move(name), std::move(namespace_), std::move(selector)};
  return StatefulSet{std::move(uid), std::move(name), std::move(namespace_), std::move(selector)};
}

EntityType EntityType::from(const kube::ObjectReference& reference) {
  // Every kind other than PersistentVolumeClaim, such as "Pod", falls back to the Cluster target.
  if (reference.kind != "PersistentVolumeClaim") return Cluster{};
  return PersistentVolumeClaim{std::string(reference.uid), std::string(reference.name),
                               std::string(reference.namespace_)};
}

}  // namespace entity
