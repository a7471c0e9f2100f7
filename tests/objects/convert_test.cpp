#include <gtest/gtest.h>

#include <utility>

#include "background/entity/entity.h"
#include "background/entity/entity_type.h"
#include "kube/object_schema.h"
#include "support.h"

namespace {

using entity::Entity;
using entity::EntityType;
using ET = EntityType;
using kube::ApiKind;
using objects_test::fixture;
using objects_test::parse;

constexpr const char* UID = "6d3a1b9e-5a43-4c39-9c55-0123456789ab";

// A minimal object of the kind with its own apiVersion and kind.
std::string object_of(ApiKind kind) {
  // Doubled braces are literal braces for fmt; api_version_of and kind_name_of make the object
  // claim exactly the kind under test.
  return fmt::format(R"({{"apiVersion":"{}","kind":"{}","metadata":{{"name":"x","namespace":"ns","uid":"{}"}}}})",
                     kube::api_version_of(kind), kube::kind_name_of(kind), UID);
}

// objects_test::parse yields a kube::Object; object.value() is its root Value, which is what
// convert reads.
std::expected<Entity, entity::SkipConvertError> convert(const EntityType& type, std::string_view json) {
  const auto object = parse(json);
  return type.convert(object.value());
}

TEST(Convert, EachValueGivesItsVariant) {
  // Namespaced object types take uid, name and namespace; the Deployment and Job families add a
  // fourth optional field, left empty here.
  const ET::Pod pod{UID, "x", "ns"};
  const ET::Deployment deployment{UID, "x", "ns", std::nullopt};
  struct Case {
    EntityType type;
    ApiKind kind;
    std::size_t index;
  };
  // index is the position of the produced Entity alternative, and several types share one.
  // NodeListMetric and NodeMetric both give 5, and the three pod-with-metrics list types all give
  // 8. NetworkPolicyList and NetworkPolicy both give 48, so for those a list type and its
  // single-object type produce the same alternative.
  const Case cases[] = {
      {ET::NodeList{}, ApiKind::Node, 0},
      {ET::Event{"Pod", "x", "ns"}, ApiKind::Event, 1},
      {ET::NodeListWithMetrics{}, ApiKind::Node, 2},
      {ET::Node{UID, "x"}, ApiKind::Node, 3},
      {ET::NodeWithMetric{UID, "x"}, ApiKind::Node, 4},
      {ET::NodeListMetric{}, ApiKind::NodeMetrics, 5},
      {ET::NodeMetric{"x"}, ApiKind::NodeMetrics, 5},
      {ET::Namespace{"x"}, ApiKind::Namespace, 6},
      {ET::NamespaceList{}, ApiKind::Namespace, 7},
      {ET::PodListWithMetrics{}, ApiKind::Pod, 8},
      {ET::PodListWithMetricsOnNode{"node-1"}, ApiKind::Pod, 8},
      {ET::PodListWithMetricsByLabels{"ns", std::nullopt}, ApiKind::Pod, 8},
      {ET::PodList{}, ApiKind::Pod, 9},
      {ET::PodWithMetric{UID, "x", "ns"}, ApiKind::Pod, 10},
      {pod, ApiKind::Pod, 11},
      {ET::PodListMetric{}, ApiKind::PodMetrics, 12},
      {ET::PodMetric{"x"}, ApiKind::PodMetrics, 12},
      {ET::DeploymentList{}, ApiKind::Deployment, 15},
      {deployment, ApiKind::Deployment, 16},
      {ET::ReplicaSetList{}, ApiKind::ReplicaSet, 17},
      {ET::ReplicaSet{UID, "x", "ns", std::nullopt}, ApiKind::ReplicaSet, 18},
      {ET::DaemonSetList{}, ApiKind::DaemonSet, 19},
      {ET::DaemonSet{UID, "x", "ns", std::nullopt}, ApiKind::DaemonSet, 20},
      {ET::StatefulSetList{}, ApiKind::StatefulSet, 21},
      {ET::StatefulSet{UID, "x", "ns", std::nullopt}, ApiKind::StatefulSet, 22},
      {ET::ReplicationControllerList{}, ApiKind::ReplicationController, 23},
      {ET::JobList{}, ApiKind::Job, 24},
      {ET::Job{UID, "x", "ns", std::nullopt}, ApiKind::Job, 25},
      {ET::CronJobList{}, ApiKind::CronJob, 26},
      {ET::CronJob{UID, "x", "ns"}, ApiKind::CronJob, 27},
      {ET::ConfigMapList{}, ApiKind::ConfigMap, 28},
      {ET::ConfigMap{UID, "x", "ns"}, ApiKind::ConfigMap, 29},
      {ET::SecretList{}, ApiKind::Secret, 30},
      {ET::Secret{UID, "x", "ns"}, ApiKind::Secret, 31},
      {ET::ResourceQuotaList{}, ApiKind::ResourceQuota, 32},
      {ET::ResourceQuota{UID, "x", "ns"}, ApiKind::ResourceQuota, 33},
      {ET::LimitRangeList{}, ApiKind::LimitRange, 34},
      {ET::LimitRange{UID, "x", "ns"}, ApiKind::LimitRange, 35},
      {ET::PodDisruptionBudgetList{}, ApiKind::PodDisruptionBudget, 37},
      {ET::PodDisruptionBudget{UID, "x", "ns"}, ApiKind::PodDisruptionBudget, 38},
      {ET::ServiceList{}, ApiKind::Service, 39},
      {ET::Service{UID, "x", "ns", std::nullopt}, ApiKind::Service, 40},
      {ET::EndpointSlicesList{}, ApiKind::EndpointSlice, 41},
      {ET::EndpointSlice{UID, "x", "ns"}, ApiKind::EndpointSlice, 42},
      {ET::IngressList{}, ApiKind::Ingress, 44},
      {ET::Ingress{UID, "x", "ns"}, ApiKind::Ingress, 45},
      {ET::IngressClassList{}, ApiKind::IngressClass, 46},
      {ET::IngressClass{UID, "x"}, ApiKind::IngressClass, 47},
      {ET::NetworkPolicyList{}, ApiKind::NetworkPolicy, 48},
      {ET::NetworkPolicy{UID, "x", "ns"}, ApiKind::NetworkPolicy, 48},
      {ET::PersistentVolumeList{}, ApiKind::PersistentVolume, 49},
      {ET::PersistentVolume{UID, "x"}, ApiKind::PersistentVolume, 50},
      {ET::PersistentVolumeClaimList{}, ApiKind::PersistentVolumeClaim, 51},
      {ET::PersistentVolumeClaim{UID, "x", "ns"}, ApiKind::PersistentVolumeClaim, 52},
      {ET::VolumeAttachmentList{}, ApiKind::VolumeAttachment, 53},
      {ET::StorageClassList{}, ApiKind::StorageClass, 54},
      {ET::StorageClass{UID, "x"}, ApiKind::StorageClass, 55},
      {ET::CSIDriverList{}, ApiKind::CSIDriver, 56},
      {ET::CSINodeList{}, ApiKind::CSINode, 57},
      {ET::ServiceAccountList{}, ApiKind::ServiceAccount, 58},
      {ET::ServiceAccount{UID, "x", "ns"}, ApiKind::ServiceAccount, 59},
      {ET::RoleList{}, ApiKind::Role, 60},
      {ET::Role{UID, "x", "ns"}, ApiKind::Role, 61},
      {ET::RoleBindingList{}, ApiKind::RoleBinding, 62},
      {ET::RoleBinding{UID, "x", "ns"}, ApiKind::RoleBinding, 63},
      {ET::ClusterRoleList{}, ApiKind::ClusterRole, 64},
      {ET::ClusterRole{UID, "x"}, ApiKind::ClusterRole, 65},
      {ET::ClusterRoleBindingList{}, ApiKind::ClusterRoleBinding, 66},
      {ET::ClusterRoleBinding{UID, "x"}, ApiKind::ClusterRoleBinding, 67},
      {ET::CustomResourceDefinitionList{}, ApiKind::CustomResourceDefinition, 68},
      {ET::PriorityClassList{}, ApiKind::PriorityClass, 71},
      {ET::PriorityClass{UID, "x"}, ApiKind::PriorityClass, 72},
      {ET::RuntimeClassList{}, ApiKind::RuntimeClass, 73},
      {ET::RuntimeClass{UID, "x"}, ApiKind::RuntimeClass, 74},
      {ET::MutatingWebhookConfigurationList{}, ApiKind::MutatingWebhookConfiguration, 75},
      {ET::MutatingWebhookConfiguration{UID, "x"}, ApiKind::MutatingWebhookConfiguration, 76},
      {ET::ValidatingWebhookConfigurationList{}, ApiKind::ValidatingWebhookConfiguration, 77},
      {ET::ValidatingWebhookConfiguration{UID, "x"}, ApiKind::ValidatingWebhookConfiguration, 78},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} ({})", c.type.to_string(), kube::kind_name_of(c.kind)));
    const auto json = object_of(c.kind);
    const auto converted = convert(c.type, json);
    // Printing the error makes a refused row say why it failed.
    ASSERT_TRUE(converted.has_value()) << converted.error().to_string();
    EXPECT_EQ(converted->index(), c.index);
    EXPECT_EQ(converted->metadata().name(), "x");
    EXPECT_EQ(converted->metadata().uid(), UID);

    // The same object without apiVersion and kind is accepted.
    const auto bare = fmt::format(R"({{"metadata":{{"name":"x","uid":"{}"}}}})", UID);
    // A bare object converts for every type, so apiVersion and kind are checked only when present.
    EXPECT_TRUE(convert(c.type, bare).has_value());
    // Another kind is refused, and not skipped.
    const auto other = object_of(c.kind == ApiKind::Secret ? ApiKind::ConfigMap : ApiKind::Secret);
    const auto refused = convert(c.type, other);
    ASSERT_FALSE(refused.has_value());
    // skip false marks a real refusal; the owner filter test shows the skip true case, where an
    // object is left out with no message.
    EXPECT_FALSE(refused.error().skip);
    EXPECT_FALSE(refused.error().to_string().empty());
  }
}

TEST(Convert, ValuesThatAreNotServedAreRefused) {
  // These types have no conversion of their own: each refuses even a well-formed Pod with the
  // fixed text "invalid entity type" and without skipping.
  const EntityType refused[] = {ET::Cluster{},        ET::Workload{},    ET::Configuration{}, ET::Networking{},
                                ET::Storage{},        ET::Administration{}, ET::AccessControl{}, ET::Lease{},
                                ET::HorizontalPodAutoscalerList{}, ET::EndpointList{},
                                ET::CustomResourceDefinitionGroup{"example.com"}};
  const auto json = object_of(ApiKind::Pod);
  for (const auto& type : refused) {
    SCOPED_TRACE(type.to_string());
    const auto converted = convert(type, json);
    ASSERT_FALSE(converted.has_value());
    EXPECT_EQ(converted.error().to_string(), "invalid entity type");
    EXPECT_FALSE(converted.error().skip);
  }
}

TEST(Convert, WrongTypesAreRefusedWithPathAndExpectedTypeButNoValue) {
  struct Case {
    EntityType type;
    std::string_view json;
    std::string_view message;
  };
  // Paths join keys with dots and add [n] for array positions. Every bad value that could leak is
  // the marker "s3cr3t", and each message is checked to lack it. A fraction such as 1.5 is not an
  // integer, and targetPort takes either an integer or a string.
  const Case cases[] = {
      {ET::PodList{}, R"({"kind":"Node"})", "kind: expected Pod"},
      {ET::PodList{}, R"({"apiVersion":"v2","kind":"Pod"})", "apiVersion: expected v1"},
      {ET::PodList{}, R"({"kind":7})", "kind: expected string"},
      {ET::PodList{}, R"("s3cr3t")", "object: expected object"},
      {ET::PodList{}, R"({"metadata":"s3cr3t"})", "metadata: expected object"},
      {ET::PodList{}, R"({"metadata":{"labels":{"app":17}}})", "metadata.labels.app: expected string"},
      {ET::PodList{}, R"({"metadata":{"creationTimestamp":"s3cr3t"}})",
       "metadata.creationTimestamp: expected RFC 3339 time string"},
      {ET::PodList{}, R"({"spec":{"containers":[{"name":"a"},{"name":["s3cr3t"]}]}})",
       "spec.containers[1].name: expected string"},
      {ET::PodList{}, R"({"status":{"containerStatuses":[{"restartCount":"s3cr3t"}]}})",
       "status.containerStatuses[0].restartCount: expected integer"},
      {ET::PodList{}, R"({"status":{"containerStatuses":[{"restartCount":1.5}]}})",
       "status.containerStatuses[0].restartCount: expected integer"},
      {ET::SecretList{}, R"({"data":{"password":{"s3cr3t":1}}})", "data.password: expected string"},
      {ET::ServiceList{}, R"({"spec":{"ports":[{"targetPort":true}]}})",
       "spec.ports[0].targetPort: expected integer or string"},
      {ET::DeploymentList{}, R"({"spec":{"template":{"spec":{"containers":{}}}}})",
       "spec.template.spec.containers: expected array"},
      {ET::JobListWithOwnerReference{UID, "ns"}, R"({"metadata":{"ownerReferences":[{"uid":5}]}})",
       "metadata.ownerReferences[0].uid: expected string"},
      // Of duplicate keys, readers take the first: that one is checked.
      {ET::PodList{}, R"({"metadata":{"namespace":7,"namespace":"ns"}})", "metadata.namespace: expected string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto converted = convert(c.type, c.json);
    ASSERT_FALSE(converted.has_value());
    EXPECT_FALSE(converted.error().skip);
    // Only the prefix is compared, so a message may go on after the expected type.
    EXPECT_EQ(converted.error().to_string().substr(0, c.message.size()), c.message);
    EXPECT_EQ(converted.error().to_string().find("s3cr3t"), std::string::npos);
  }
  // Null is how the API writes an absent field.
  EXPECT_TRUE(convert(ET::PodList{}, R"({"metadata":{"labels":null},"spec":{"containers":[{"name":null}]}})"));
  // Fields the program does not read are not checked, and a later duplicate is not read.
  EXPECT_TRUE(convert(ET::PodList{}, R"({"metadata":{"unknownField":7,"namespace":"ns","namespace":7}})"));
}

// A refused object whose identity reads comes with what stands for it in the rows: the object as
// received, why, the value that refused it and the target a readable version would give. Without
// a readable identity, for metrics records (they join other rows) and for another owner's objects
// nothing stands for it.
TEST(Convert, RefusedObjectsWithAnIdentityStandInTheRows) {
  const EntityType one_set = ET::StatefulSet{UID, "web", "shop", std::nullopt};
  const std::string set_metadata = fmt::format(R"("metadata":{{"name":"web","namespace":"shop","uid":"{}"}})", UID);
  struct Case {
    EntityType type;
    std::string json;
    std::string_view reason;
    std::optional<EntityType> target;  // none: nothing stands for the object
  };
  const Case cases[] = {
      {ET::StatefulSetList{}, fmt::format(R"({{"kind":"StatefulSet",{},"spec":{{"replicas":"three"}}}})", set_metadata),
       "spec.replicas: expected integer", ET::StatefulSet{UID, "web", "shop", std::nullopt}},
      // The object as a whole: its selector is not read, and selects nothing.
      {one_set, fmt::format(R"({{"kind":"StatefulSet",{},"spec":{{"replicas":"three"}}}})", set_metadata),
       "spec.replicas: expected integer", ET::StatefulSet{UID, "web", "shop", std::nullopt}},
      {ET::PodListWithMetrics{},
       fmt::format(R"({{"metadata":{{"name":"web","namespace":"shop","uid":"{}","labels":{{"app":true}}}}}})", UID),
       "metadata.labels.app: expected string", ET::PodWithMetric{UID, "web", "shop"}},
      {ET::JobListWithOwnerReference{UID, "shop"},
       fmt::format(R"({{"kind":"Job","metadata":{{"name":"j","namespace":"shop","uid":"{0}","ownerReferences":[{{"uid":"{0}"}}]}},"spec":{{"parallelism":"x"}}}})",
                   UID),
       "spec.parallelism: expected integer", ET::Job{UID, "j", "shop", std::nullopt}},
      {ET::JobListWithOwnerReference{UID, "shop"},
       R"({"kind":"Job","metadata":{"name":"j","ownerReferences":[{"uid":"other"}]},"spec":{"parallelism":"x"}})",
       "spec.parallelism: expected integer", std::nullopt},
      {ET::StatefulSetList{}, R"({"metadata":"web","spec":{"replicas":3}})", "metadata: expected object", std::nullopt},
      {ET::StatefulSetList{}, R"({"metadata":{"labels":{"app":1}}})", "metadata.labels.app: expected string",
       std::nullopt},
      {ET::StatefulSetList{}, R"({"metadata":{"name":"web","uid":5}})", "metadata.uid: expected string", std::nullopt},
      {ET::PodListMetric{}, R"({"metadata":{"name":"web","namespace":"shop"},"window":5})", "window: expected string",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto converted = convert(c.type, c.json);
    ASSERT_FALSE(converted.has_value());
    EXPECT_FALSE(converted.error().skip);
    EXPECT_EQ(converted.error().to_string(), c.reason);
    const auto& unreadable = converted.error().unreadable;
    // Without a target, the error carries no Entity at all.
    if (!c.target) {
      EXPECT_FALSE(unreadable.has_value());
      continue;
    }
    ASSERT_TRUE(unreadable.has_value());
    const auto* stand_in = unreadable->get_if<Entity::Unreadable>();
    ASSERT_NE(stand_in, nullptr);
    EXPECT_EQ(stand_in->reason, c.reason);
    EXPECT_EQ(stand_in->values->table, c.type);
    // Printing the target on failure shows which type was produced instead.
    EXPECT_EQ(stand_in->values->target, *c.target) << stand_in->values->target.to_string();
    EXPECT_EQ(EntityType::from(*unreadable), *c.target);
    EXPECT_EQ(unreadable->metadata().uid(), UID);
    // Its YAML page shows the object as received.
    const auto received = parse(c.json);
    // Only metadata and spec are compared; a field missing on both sides compares as an empty text
    // on each.
    for (const auto* field : {"metadata", "spec"}) {
      EXPECT_EQ(stand_in->object[field].exists() ? stand_in->object[field].to_json() : "",
                received[field].exists() ? received[field].to_json() : "");
    }
  }
}

// An owner's jobs and pods are those that name the owner's uid exactly; labels do not count.
TEST(Convert, OwnerFilterOfJobsAndPods) {
  // The same uid in upper case, to show that matching is case-sensitive.
  const std::string upper = "6D3A1B9E-5A43-4C39-9C55-0123456789AB";
  struct Owner {
    EntityType type;
    const char* kind;
    std::size_t index;
  };
  // Both owner-filtered types: a job list and a pod list with metrics, each yielding its list
  // alternative's INDEX on a match; the empty LabelSelector shows labels play no part.
  const Owner owners[] = {{ET::JobListWithOwnerReference{UID, "ns"}, "Job", Entity::JobList::INDEX},
                          {ET::PodListWithMetricsOwnerReference{UID, "ns", entity::LabelSelector{}}, "Pod",
                           Entity::PodListWithMetrics::INDEX}};
  struct Case {
    std::string metadata;
    bool converted;
  };
  // Only the third row matches: one of several ownerReferences naming UID is enough. Labels alone,
  // an empty reference list, an upper-case uid and a uid with a trailing space are all skipped.
  const Case cases[] = {
      {R"({"name":"j","labels":{"app":"web"}})", false},
      {R"({"name":"j","ownerReferences":[]})", false},
      {fmt::format(R"({{"name":"j","ownerReferences":[{{"uid":"other"}},{{"uid":"{}"}}]}})", UID), true},
      {fmt::format(R"({{"name":"j","ownerReferences":[{{"uid":"{}"}}]}})", upper), false},
      {fmt::format(R"({{"name":"j","ownerReferences":[{{"uid":"{} "}}]}})", UID), false},
  };
  for (const auto& owner : owners) {
    for (const auto& c : cases) {
      const std::string json = fmt::format(R"({{"kind":"{}","metadata":{}}})", owner.kind, c.metadata);
      SCOPED_TRACE(json);
      const auto converted = convert(owner.type, json);
      if (c.converted) {
        ASSERT_TRUE(converted.has_value());
        EXPECT_EQ(converted->index(), owner.index);
      } else {
        ASSERT_FALSE(converted.has_value());
        // A non-matching object is skipped rather than refused: skip is true and the message is
        // empty.
        EXPECT_TRUE(converted.error().skip);
        EXPECT_EQ(converted.error().to_string(), "");
      }
    }
  }
}

TEST(Convert, CustomResourcesKeepTheBodyAndTheSelectingValue) {
  // The apiVersion filled in below comes from the group and version given here: "example.com" and
  // "v1" make "example.com/v1".
  const EntityType list = ET::CustomResourceDefinitionEntityList{"v1", "example.com", "Widget", false, "widgets"};
  const EntityType one =
      ET::CustomResourceDefinitionEntity{UID, "w", "ns", "v1", "example.com", "Widget", false, "widgets"};
  // The body, and what is kept of it: apiVersion and kind where the body has none (as a list of a
  // built-in kind leaves them out), from the selecting value.
  const std::pair<std::string_view, std::string_view> bodies[] = {
      {R"({"apiVersion":"example.com/v1","kind":"Widget","metadata":{"name":"w"},"spec":{"size":[1,{"x":null}]}})",
       R"({"apiVersion":"example.com/v1","kind":"Widget","metadata":{"name":"w"},"spec":{"size":[1,{"x":null}]}})"},
      {R"({"kind":7,"metadata":"odd","anything":true})",
       R"({"apiVersion":"example.com/v1","kind":7,"metadata":"odd","anything":true})"},
      {R"({"metadata":{"name":"w"}})", R"({"apiVersion":"example.com/v1","kind":"Widget","metadata":{"name":"w"}})"},
      {R"([1,2,3])", R"([1,2,3])"}};
  for (const auto& type : {list, one}) {
    for (const auto& [body, kept] : bodies) {
      SCOPED_TRACE(body);
      const auto converted = convert(type, body);
      ASSERT_TRUE(converted.has_value());
      const auto* custom = converted->get_if<Entity::CustomResourceDefinitionEntity>();
      ASSERT_NE(custom, nullptr);
      // The entity remembers the exact type that selected it, for both the list and the
      // single-object form.
      EXPECT_EQ(custom->entity_type, type);
      EXPECT_EQ(custom->object.value(), parse(kept).value());
    }
  }
}

TEST(Convert, MetadataOfEachForm) {
  // A list variant from an object without a uid carries the nil uid's text.
  const auto record = convert(ET::PodList{}, R"({"metadata":{"name":"p","namespace":"ns","labels":{"a":"b"}}})");
  ASSERT_TRUE(record.has_value());
  const auto meta = record->metadata();
  EXPECT_EQ(meta.name(), "p");
  EXPECT_EQ(meta.namespace_(), "ns");
  // The nil uid's text fills in for the missing uid.
  EXPECT_EQ(meta.uid(), "00000000-0000-0000-0000-000000000000");
  EXPECT_FALSE(meta.value().exists());  // only the three fields

  // A cluster-scoped record has no namespace; missing fields take the row defaults.
  const auto node = convert(ET::NodeList{}, R"({"metadata":{"uid":"not-a-uuid"}})");
  ASSERT_TRUE(node.has_value());
  const auto& node_record = node->get_if<Entity::NodeList>()->record;
  EXPECT_EQ(node_record.name, "");
  EXPECT_FALSE(node_record.namespace_.has_value());
  EXPECT_TRUE(node_record.uid.is_nil());
  // A default kube::Time is the epoch, the same value format_rfc3339 writes as the first instant
  // of 1970.
  EXPECT_EQ(node_record.created, kube::Time{});
  EXPECT_FALSE(node->metadata().namespace_().has_value());

  // An object variant gives the object's metadata whole, without a uid when it has none.
  const auto object = convert(ET::Pod{UID, "p", "ns"}, R"({"metadata":{"name":"p","labels":{"a":"b"}}})");
  ASSERT_TRUE(object.has_value());
  // Unlike the list form, an object without a uid reports none rather than the nil uid.
  EXPECT_FALSE(object->metadata().uid().has_value());
  EXPECT_EQ(object->metadata().value()["labels"]["a"].string(), "b");

  // Values built by detail pages carry no metadata.
  const auto pod = parse(fixture("pod_managed_fields.json"));
  // The container is built from pod.share of the first item of spec.containers.
  const Entity container = Entity::Container{pod.share(*pod.spec()["containers"].items().begin()), std::nullopt};
  EXPECT_TRUE(container.metadata().empty());
  EXPECT_FALSE(container.metadata().name().has_value());
  EXPECT_TRUE(Entity(Entity::DataEntry{"k", "v"}).metadata().empty());
}

// True when Payload has a member named metrics; used only in the static_assert below to check at
// compile time that a pod list row keeps no metrics document.
template <class Payload>
constexpr bool holds_metrics = requires(Payload payload) { payload.metrics; };

TEST(Convert, ListPageItemsConvertFromOneReusedBuffer) {
  kube::JsonParser parser;
  // The page holds the minimal pod and the fixture pod, as a list response would.
  const std::string page = fmt::format(R"({{"items":[{},{}]}})", object_of(ApiKind::Pod), fixture("pod_managed_fields.json"));
  auto parsed = parser.parse(page);
  ASSERT_TRUE(parsed.has_value());
  std::vector<Entity> rows;
  std::vector<Entity> objects;
  for (const auto& item : (*parsed)["items"].items()) {
    // Each item converts twice from the same parsed page, once as a list row and once as a single
    // object.
    rows.push_back(*ET(ET::PodListWithMetrics{}).convert(item));
    objects.push_back(*ET(ET::Pod{UID, "x", "ns"}).convert(item));
  }
  // A much larger text makes the parser reuse and overwrite its buffers; the checks below pass
  // only if the entities kept their own copies of what they read.
  ASSERT_TRUE(parser.parse(R"({"items":[)" + std::string(50000, ' ') + "]}").has_value());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].metadata().name(), "web-0");
  // A list row holds its record and the usage texts joined to it, never a metrics document.
  ASSERT_NE(rows[1].get_if<Entity::PodListWithMetrics>(), nullptr);
  static_assert(!holds_metrics<Entity::PodListWithMetrics>);
  // The object form still reads the fixture's labels after the reparse; "0755" comes back as a
  // string.
  EXPECT_EQ(objects[1].metadata().value()["labels"]["mode"].string(), "0755");
}

}  // namespace
