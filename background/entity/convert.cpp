// EntityType::convert: one received object as the value of a view holds it.

#include <string>
#include <string_view>
#include <type_traits>

#include "background/entity/api_resource.h"
#include "background/entity/entity.h"
#include "background/entity/entity_type.h"
#include "kube/object_schema.h"
#include "kube/object_value.h"

namespace entity {

namespace {

using Result = std::expected<Entity, SkipConvertError>;
using kube::ApiKind;
using ET = EntityType;
using EN = Entity;

// Wraps a message as a refusal that carries no Unreadable entity and leaves the flag false; only
// decode_owned's result for an object of another owner sets it true.
SkipConvertError error(std::string message) { return SkipConvertError{kube::JsonError{std::move(message)}, false}; }

// True when T is any of Ts, by a fold over ||; an empty pack gives false.
template <typename T, typename... Ts>
constexpr bool one_of = (std::is_same_v<T, Ts> || ...);

// A copy of a received object in a document of its own, naming the type it was read as. API
// servers leave apiVersion and kind out of the items of a built-in kind's list (a definition's
// too, apiextensions.k8s.io/v1 being built in; custom resources keep them): the copy takes them
// from the type, so that its YAML text and an apply of that text name the object's type. A
// member the object has, whatever its value, stays as it is.
kube::Object typed_copy(const kube::Value& object, std::string_view api_version, std::string_view kind) {
  // Collects the missing members as JSON text, each followed by a comma, to be inserted just after
  // the opening brace.
  std::string head;
  // exists() tests presence alone, so a member that is set to null or to a value of another type
  // is kept. An empty api_version adds nothing, since there is nothing to name.
  if (!object["apiVersion"].exists() && !api_version.empty()) {
    head += R"("apiVersion":)";
    kube::append_json_string(head, api_version);
    head += ',';
  }
  if (!object["kind"].exists() && !kind.empty()) {
    head += R"("kind":)";
    kube::append_json_string(head, kind);
    head += ',';
  }
  // A plain copy is made when there is nothing to add, or when the value is not a JSON object and
  // so cannot take members.
  if (head.empty() || !object.is_object()) return kube::Object::copy_of(object);
  std::string json = object.to_json();
  // Worked example: {} with apiVersion "v1" and kind "Pod" gives the head
  // "apiVersion":"v1","kind":"Pod", whose trailing comma is dropped, so the result is
  // {"apiVersion":"v1","kind":"Pod"}. For a non-empty object, the comma separates the head from
  // the first existing member.
  if (json == "{}") head.pop_back();
  // Position 1 is just after the opening brace of the serialized object.
  json.insert(1, head);
  auto parsed = kube::Object::parse(json);
  // If the rebuilt text fails to parse, the copy is an empty Object rather than an error.
  return parsed ? std::move(*parsed) : kube::Object{};
}

// Takes the apiVersion and kind names that the kube library gives for the checked ApiKind.
kube::Object typed_copy(const kube::Value& object, ApiKind kind) {
  return typed_copy(object, kube::api_version_of(kind), kube::kind_name_of(kind));
}

// A custom resource, or a definition opened from its row, as the value that selected it names it.
kube::Object typed_copy(const kube::Value& object, const EntityType& self) {
  // For the custom-resource types, these are the group, version and kind carried in their payload,
  // as kube_api_resource builds them.
  const ApiResource resource = self.kube_api_resource();
  return typed_copy(object, resource.api_version, resource.kind);
}

// Keeps what the payload type holds of an object checked as `kind`: the row record built from
// the parsed document, or a copy of the object in a document of its own.
template <typename Payload>
Result keep(const kube::Value& object, [[maybe_unused]] ApiKind kind) {
  // The payload's shape picks the branch at compile time. A KIND constant means a row record
  // parsed from the object; an object member means a typed copy; anything else means a plain copy
  // kept as metrics. kind is read only in the second branch.
  Payload payload{};
  if constexpr (requires { Payload::KIND; })
    payload.record = RowRecord<Payload::KIND>::from_object(object);
  else if constexpr (requires { payload.object; })
    payload.object = typed_copy(object, kind);
  else
    payload.metrics = kube::Object::copy_of(object);
  // Every branch above returns an Entity, so keep itself never reports an error.
  return Entity(std::move(payload));
}

// Accepts a missing member, null or a string; a number or an object in that place fails.
bool text_or_absent(const kube::Value& value) { return !value.exists() || value.is_null() || value.is_string(); }

// The name, namespace and uid that keep an object's row in place, read leniently.
bool identity_reads(const kube::Value& object) {
  // The name must be a non-empty string. Example: metadata with name "web", no namespace and uid
  // null reads. An empty or missing name, or a namespace given as a number, does not.
  const auto metadata = object["metadata"];
  return metadata.is_object() && !metadata["name"].string_or("").empty() && text_or_absent(metadata["namespace"]) &&
         text_or_absent(metadata["uid"]);
}

// The refusal of an object that `self` reads as `kind`, with what stands for the object in the rows
// when its identity reads. Its target is the one a readable version would give, read leniently
// from the same object, so that its row still opens its page.
template <typename Payload>
SkipConvertError refused(const kube::Value& object, ApiKind kind, const EntityType& self, std::string reason) {
  // Starts as a plain refusal; the Unreadable entity is attached only when every condition below
  // holds.
  auto refusal = error(reason);
  // True for the payloads that keep stores as metrics, which have neither a KIND nor an object
  // member; these never get an Unreadable entity.
  constexpr bool joins_rows = !requires { Payload::KIND; } && !requires(Payload payload) { payload.object; };
  // Without a readable identity, the row could not be kept in place, so the plain refusal is
  // returned.
  if (joins_rows || !identity_reads(object)) return refusal;
  // Reads the refused object leniently with the same payload, so that EntityType::from gives the
  // type a readable version would have had.
  auto kept = keep<Payload>(object, kind);
  if (!kept) return refusal;
  // The Unreadable entity holds a typed copy of the raw object, the check's reason, and both the
  // selecting type and the type of the lenient read.
  refusal.unreadable = Entity(EN::Unreadable{typed_copy(object, kind), std::move(reason),
                                             EN::Unreadable::Values{self, EntityType::from(*kept)}});
  return refusal;
}

// Decodes `object` as `kind`, then keeps what the payload type holds.
template <typename Payload>
Result decode(const kube::Value& object, ApiKind kind, const EntityType& self) {
  // check_object validates the object against kind, and its error text becomes the refusal's
  // reason.
  if (auto checked = kube::check_object(object, kind); !checked)
    return std::unexpected(refused<Payload>(object, kind, self, std::move(checked.error())));
  return keep<Payload>(object, kind);
}

// The owner filter of an owner's job or pod list: the object must name the owner's uid exactly
// in its owner references. Labels alone cannot tell two owners' objects apart. An unreadable
// object is the owner's when its references, read leniently, name the owner.
template <typename Payload>
Result decode_owned(const kube::Value& object, ApiKind kind, std::string_view owner_uid, const EntityType& self) {
  // Checked once before the loop, because both the owned and the not-owned outcomes need the
  // result.
  const auto checked = kube::check_object(object, kind);
  // Walks the raw object's owner references even when check_object failed, so ownership is judged
  // without the strict check.
  for (const auto& reference : object["metadata"]["ownerReferences"].items()) {
    // The first reference whose uid equals owner_uid byte for byte decides, and later references
    // are not read.
    if (reference["uid"].string() != owner_uid) continue;
    // An owned but invalid object still gets an Unreadable entity among its owner's rows.
    if (!checked) return std::unexpected(refused<Payload>(object, kind, self, checked.error()));
    return keep<Payload>(object, kind);
  }
  // An invalid object that does not name this owner gets only the plain refusal, so nothing of it
  // appears among this owner's rows.
  if (!checked) return std::unexpected(error(checked.error()));
  // A readable object of another owner gets an empty JsonError with the flag set, the one outcome
  // here that is a filter result rather than a read failure.
  return std::unexpected(SkipConvertError{kube::JsonError{}, true});
}

// Picks the conversion for one alternative T at compile time. The alternatives in the first list
// are refused with "invalid entity type". Custom resources skip check_object and keep a typed
// copy. The owner-filtered lists go through decode_owned, and every other type decodes as its
// ApiKind. Some list and single types share one payload: NetworkPolicyList and NetworkPolicy both
// decode to EN::NetworkPolicy. The final static_assert stops the build when an alternative is
// added without a branch.
template <typename T>
Result convert_as(const T& value, const EntityType& self, const kube::Value& o) {
  // These are refused before the object is read, so no Unreadable entity is built for them.
  if constexpr (one_of<T, ET::Cluster, ET::Workload, ET::Configuration, ET::Networking, ET::Storage,
                       ET::Administration, ET::AccessControl, ET::Lease, ET::HorizontalPodAutoscalerList,
                       ET::EndpointList, ET::CustomResourceDefinitionGroup>)
    return std::unexpected(error("invalid entity type"));
  else if constexpr (one_of<T, ET::CustomResourceDefinitionEntityList, ET::CustomResourceDefinitionEntity>)
    return Entity(EN::CustomResourceDefinitionEntity{self, typed_copy(o, self)});
  else if constexpr (std::is_same_v<T, ET::JobListWithOwnerReference>)
    return decode_owned<EN::JobList>(o, ApiKind::Job, value.owner_uid, self);
  else if constexpr (std::is_same_v<T, ET::PodListWithMetricsOwnerReference>)
    return decode_owned<EN::PodListWithMetrics>(o, ApiKind::Pod, value.owner_uid, self);
  // Nodes and their metrics.
  else if constexpr (std::is_same_v<T, ET::NodeList>) return decode<EN::NodeList>(o, ApiKind::Node, self);
  else if constexpr (std::is_same_v<T, ET::NodeListWithMetrics>) return decode<EN::NodeListWithMetrics>(o, ApiKind::Node, self);
  else if constexpr (std::is_same_v<T, ET::Node>) return decode<EN::Node>(o, ApiKind::Node, self);
  else if constexpr (std::is_same_v<T, ET::NodeWithMetric>) return decode<EN::NodeWithMetric>(o, ApiKind::Node, self);
  else if constexpr (one_of<T, ET::NodeListMetric, ET::NodeMetric>) return decode<EN::NodeMetric>(o, ApiKind::NodeMetrics, self);
  // Namespaces.
  else if constexpr (std::is_same_v<T, ET::NamespaceList>) return decode<EN::NamespaceList>(o, ApiKind::Namespace, self);
  else if constexpr (std::is_same_v<T, ET::Namespace>) return decode<EN::Namespace>(o, ApiKind::Namespace, self);
  // Pods and their metrics.
  else if constexpr (std::is_same_v<T, ET::PodList>) return decode<EN::PodList>(o, ApiKind::Pod, self);
  else if constexpr (one_of<T, ET::PodListWithMetrics, ET::PodListWithMetricsOnNode, ET::PodListWithMetricsByLabels>)
    return decode<EN::PodListWithMetrics>(o, ApiKind::Pod, self);
  else if constexpr (std::is_same_v<T, ET::Pod>) return decode<EN::Pod>(o, ApiKind::Pod, self);
  else if constexpr (std::is_same_v<T, ET::PodWithMetric>) return decode<EN::PodWithMetric>(o, ApiKind::Pod, self);
  else if constexpr (one_of<T, ET::PodListMetric, ET::PodMetric>) return decode<EN::PodMetric>(o, ApiKind::PodMetrics, self);
  // Workloads.
  else if constexpr (std::is_same_v<T, ET::DeploymentList>) return decode<EN::DeploymentList>(o, ApiKind::Deployment, self);
  else if constexpr (std::is_same_v<T, ET::Deployment>) return decode<EN::Deployment>(o, ApiKind::Deployment, self);
  else if constexpr (std::is_same_v<T, ET::ReplicaSetList>) return decode<EN::ReplicaSetList>(o, ApiKind::ReplicaSet, self);
  else if constexpr (std::is_same_v<T, ET::ReplicaSet>) return decode<EN::ReplicaSet>(o, ApiKind::ReplicaSet, self);
  else if constexpr (std::is_same_v<T, ET::DaemonSetList>) return decode<EN::DaemonSetList>(o, ApiKind::DaemonSet, self);
  else if constexpr (std::is_same_v<T, ET::DaemonSet>) return decode<EN::DaemonSet>(o, ApiKind::DaemonSet, self);
  else if constexpr (std::is_same_v<T, ET::StatefulSetList>) return decode<EN::StatefulSetList>(o, ApiKind::StatefulSet, self);
  else if constexpr (std::is_same_v<T, ET::StatefulSet>) return decode<EN::StatefulSet>(o, ApiKind::StatefulSet, self);
  else if constexpr (std::is_same_v<T, ET::JobList>) return decode<EN::JobList>(o, ApiKind::Job, self);
  else if constexpr (std::is_same_v<T, ET::Job>) return decode<EN::Job>(o, ApiKind::Job, self);
  else if constexpr (std::is_same_v<T, ET::CronJobList>) return decode<EN::CronJobList>(o, ApiKind::CronJob, self);
  else if constexpr (std::is_same_v<T, ET::CronJob>) return decode<EN::CronJob>(o, ApiKind::CronJob, self);
  else if constexpr (std::is_same_v<T, ET::ReplicationControllerList>)
    return decode<EN::ReplicationController>(o, ApiKind::ReplicationController, self);
  // Configuration.
  else if constexpr (std::is_same_v<T, ET::ConfigMapList>) return decode<EN::ConfigMapList>(o, ApiKind::ConfigMap, self);
  else if constexpr (std::is_same_v<T, ET::ConfigMap>) return decode<EN::ConfigMap>(o, ApiKind::ConfigMap, self);
  else if constexpr (std::is_same_v<T, ET::SecretList>) return decode<EN::SecretList>(o, ApiKind::Secret, self);
  else if constexpr (std::is_same_v<T, ET::Secret>) return decode<EN::Secret>(o, ApiKind::Secret, self);
  else if constexpr (std::is_same_v<T, ET::ResourceQuotaList>) return decode<EN::ResourceQuotaList>(o, ApiKind::ResourceQuota, self);
  else if constexpr (std::is_same_v<T, ET::ResourceQuota>) return decode<EN::ResourceQuota>(o, ApiKind::ResourceQuota, self);
  else if constexpr (std::is_same_v<T, ET::LimitRangeList>) return decode<EN::LimitRangeList>(o, ApiKind::LimitRange, self);
  else if constexpr (std::is_same_v<T, ET::LimitRange>) return decode<EN::LimitRange>(o, ApiKind::LimitRange, self);
  else if constexpr (std::is_same_v<T, ET::PodDisruptionBudgetList>)
    return decode<EN::PodDisruptionBudgetList>(o, ApiKind::PodDisruptionBudget, self);
  else if constexpr (std::is_same_v<T, ET::PodDisruptionBudget>)
    return decode<EN::PodDisruptionBudget>(o, ApiKind::PodDisruptionBudget, self);
  // Networking.
  else if constexpr (std::is_same_v<T, ET::ServiceList>) return decode<EN::ServiceList>(o, ApiKind::Service, self);
  else if constexpr (std::is_same_v<T, ET::Service>) return decode<EN::Service>(o, ApiKind::Service, self);
  else if constexpr (std::is_same_v<T, ET::EndpointSlicesList>) return decode<EN::EndpointSlicesList>(o, ApiKind::EndpointSlice, self);
  else if constexpr (std::is_same_v<T, ET::EndpointSlice>) return decode<EN::EndpointSlice>(o, ApiKind::EndpointSlice, self);
  else if constexpr (std::is_same_v<T, ET::IngressList>) return decode<EN::IngressList>(o, ApiKind::Ingress, self);
  else if constexpr (std::is_same_v<T, ET::Ingress>) return decode<EN::Ingress>(o, ApiKind::Ingress, self);
  else if constexpr (std::is_same_v<T, ET::IngressClassList>) return decode<EN::IngressClassList>(o, ApiKind::IngressClass, self);
  else if constexpr (std::is_same_v<T, ET::IngressClass>) return decode<EN::IngressClass>(o, ApiKind::IngressClass, self);
  else if constexpr (one_of<T, ET::NetworkPolicyList, ET::NetworkPolicy>)
    return decode<EN::NetworkPolicy>(o, ApiKind::NetworkPolicy, self);
  // Storage.
  else if constexpr (std::is_same_v<T, ET::PersistentVolumeList>)
    return decode<EN::PersistentVolumeList>(o, ApiKind::PersistentVolume, self);
  else if constexpr (std::is_same_v<T, ET::PersistentVolume>) return decode<EN::PersistentVolume>(o, ApiKind::PersistentVolume, self);
  else if constexpr (std::is_same_v<T, ET::PersistentVolumeClaimList>)
    return decode<EN::PersistentVolumeClaimList>(o, ApiKind::PersistentVolumeClaim, self);
  else if constexpr (std::is_same_v<T, ET::PersistentVolumeClaim>)
    return decode<EN::PersistentVolumeClaim>(o, ApiKind::PersistentVolumeClaim, self);
  else if constexpr (std::is_same_v<T, ET::VolumeAttachmentList>)
    return decode<EN::VolumeAttachment>(o, ApiKind::VolumeAttachment, self);
  else if constexpr (std::is_same_v<T, ET::StorageClassList>) return decode<EN::StorageClassList>(o, ApiKind::StorageClass, self);
  else if constexpr (std::is_same_v<T, ET::StorageClass>) return decode<EN::StorageClass>(o, ApiKind::StorageClass, self);
  else if constexpr (std::is_same_v<T, ET::CSIDriverList>) return decode<EN::CSIDriver>(o, ApiKind::CSIDriver, self);
  else if constexpr (std::is_same_v<T, ET::CSINodeList>) return decode<EN::CSINode>(o, ApiKind::CSINode, self);
  // Access control.
  else if constexpr (std::is_same_v<T, ET::ServiceAccountList>) return decode<EN::ServiceAccountList>(o, ApiKind::ServiceAccount, self);
  else if constexpr (std::is_same_v<T, ET::ServiceAccount>) return decode<EN::ServiceAccount>(o, ApiKind::ServiceAccount, self);
  else if constexpr (std::is_same_v<T, ET::RoleList>) return decode<EN::RoleList>(o, ApiKind::Role, self);
  else if constexpr (std::is_same_v<T, ET::Role>) return decode<EN::Role>(o, ApiKind::Role, self);
  else if constexpr (std::is_same_v<T, ET::RoleBindingList>) return decode<EN::RoleBindingList>(o, ApiKind::RoleBinding, self);
  else if constexpr (std::is_same_v<T, ET::RoleBinding>) return decode<EN::RoleBinding>(o, ApiKind::RoleBinding, self);
  else if constexpr (std::is_same_v<T, ET::ClusterRoleList>) return decode<EN::ClusterRoleList>(o, ApiKind::ClusterRole, self);
  else if constexpr (std::is_same_v<T, ET::ClusterRole>) return decode<EN::ClusterRole>(o, ApiKind::ClusterRole, self);
  else if constexpr (std::is_same_v<T, ET::ClusterRoleBindingList>)
    return decode<EN::ClusterRoleBindingList>(o, ApiKind::ClusterRoleBinding, self);
  else if constexpr (std::is_same_v<T, ET::ClusterRoleBinding>)
    return decode<EN::ClusterRoleBinding>(o, ApiKind::ClusterRoleBinding, self);
  // Administration.
  else if constexpr (std::is_same_v<T, ET::CustomResourceDefinitionList>)
    return decode<EN::CustomResourceDefinitionList>(o, ApiKind::CustomResourceDefinition, self);
  else if constexpr (std::is_same_v<T, ET::PriorityClassList>) return decode<EN::PriorityClassList>(o, ApiKind::PriorityClass, self);
  else if constexpr (std::is_same_v<T, ET::PriorityClass>) return decode<EN::PriorityClass>(o, ApiKind::PriorityClass, self);
  else if constexpr (std::is_same_v<T, ET::RuntimeClassList>) return decode<EN::RuntimeClassList>(o, ApiKind::RuntimeClass, self);
  else if constexpr (std::is_same_v<T, ET::RuntimeClass>) return decode<EN::RuntimeClass>(o, ApiKind::RuntimeClass, self);
  else if constexpr (std::is_same_v<T, ET::MutatingWebhookConfigurationList>)
    return decode<EN::MutatingWebhookConfigurationList>(o, ApiKind::MutatingWebhookConfiguration, self);
  else if constexpr (std::is_same_v<T, ET::MutatingWebhookConfiguration>)
    return decode<EN::MutatingWebhookConfiguration>(o, ApiKind::MutatingWebhookConfiguration, self);
  else if constexpr (std::is_same_v<T, ET::ValidatingWebhookConfigurationList>)
    return decode<EN::ValidatingWebhookConfigurationList>(o, ApiKind::ValidatingWebhookConfiguration, self);
  else if constexpr (std::is_same_v<T, ET::ValidatingWebhookConfiguration>)
    return decode<EN::ValidatingWebhookConfiguration>(o, ApiKind::ValidatingWebhookConfiguration, self);
  else if constexpr (std::is_same_v<T, ET::Event>) return decode<EN::Event>(o, ApiKind::Event, self);
  else
    static_assert(!sizeof(T), "every EntityType alternative converts or is refused");
}

}  // namespace

// Visits the type's variant so that convert_as is instantiated for each alternative. *this is
// passed along so the helpers can read self's API resource and record self in an Unreadable
// entity.
std::expected<Entity, SkipConvertError> EntityType::convert(const kube::Value& object) const {
  return std::visit([&](const auto& value) { return convert_as(value, *this, object); }, variant());
}

}  // namespace entity
