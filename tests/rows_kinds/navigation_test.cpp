// The values that rows, received objects, owner references and object references open, and that
// delete sends: every list kind's row names its object.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "background/entity/entity_id.h"
#include "background/entity/navigation_target.h"
#include "kube/object_fields.h"
#include "support.h"

namespace {

using entity::EntityType;
using entity::LabelSelector;
using namespace rows_kinds;

kube::Object parse(std::string_view json) {
  auto object = kube::Object::parse(json);
  EXPECT_TRUE(object) << json;
  return object ? *object : kube::Object{};
}

// The owner's page lists the pods that name its uid: no label of the one pod narrows it.
TEST(NavigationTargets, OwnerReferencesOpenTheOwnerWithoutThePodsLabels) {
  struct Case {
    const char* name;
    const char* pod;  // a pod's metadata with one owner reference
    std::optional<EntityType> owner;
  };
  const auto labels = [](std::map<std::string, std::string> map) { return LabelSelector{std::move(map), std::nullopt}; };
  const Case cases[] = {
      {"replica set",
       R"({"namespace":"shop","labels":{"app":"web","pod-template-hash":"7d4f"},
           "ownerReferences":[{"apiVersion":"apps/v1","kind":"ReplicaSet","name":"web-7d4f","uid":"u-rs"}]})",
       EntityType::ReplicaSet{"u-rs", "web-7d4f", "shop", labels({})}},
      {"stateful set",
       R"({"namespace":"shop","labels":{"app":"db","controller-revision-hash":"db-7d9c",
           "statefulset.kubernetes.io/pod-name":"db-0","apps.kubernetes.io/pod-index":"0"},
           "ownerReferences":[{"kind":"StatefulSet","name":"db","uid":"u-sts"}]})",
       EntityType::StatefulSet{"u-sts", "db", "shop", labels({})}},
      {"daemon set without labels",
       R"({"ownerReferences":[{"kind":"DaemonSet","name":"fluentd","uid":"u-ds"}]})",
       EntityType::DaemonSet{"u-ds", "fluentd", "", labels({})}},
      {"job", R"({"ownerReferences":[{"kind":"Job","name":"j","uid":"u"}]})", std::nullopt},
      {"node", R"({"ownerReferences":[{"kind":"Node","name":"n","uid":"u"}]})", std::nullopt},
      {"lower case kind", R"({"ownerReferences":[{"kind":"replicaset","name":"r","uid":"u"}]})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pod = parse(std::string(R"({"metadata":)") + c.pod + "}");
    const auto owners = kube::owner_references(pod.value());
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(EntityType::from(entity::ObjectMetaOwnerReference{kube::ObjectMeta::of_object(pod), owners[0]}),
              c.owner);
  }
}

TEST(NavigationTargets, ObjectReferencesOpenOnlyClaims) {
  struct Case {
    const char* reference;
    EntityType target;
  };
  const Case cases[] = {
      {R"({"kind":"PersistentVolumeClaim","name":"data","uid":"u-c"})", EntityType::PersistentVolumeClaim{"u-c", "data", ""}},
      {R"({"kind":"PersistentVolumeClaim","name":"data","namespace":"db"})", EntityType::PersistentVolumeClaim{"", "data", "db"}},
      {R"({"kind":"Pod","name":"p","namespace":"db"})", EntityType::Cluster{}},
      {R"({"name":"data","namespace":"db"})", EntityType::Cluster{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    const auto reference = parse(c.reference);
    EXPECT_EQ(EntityType::from(kube::object_reference(reference.value())), c.target);
  }
}

TEST(NavigationTargets, WholeObjectsAndRowsOfOneObjectDiffer) {
  const auto kinds = fixture("one_per_kind.json");
  const auto deployment = kinds["Deployment"];
  const auto object = EntityType::from(converted(EntityType::Deployment{"", "deployment-x", "team", std::nullopt}, deployment));
  const auto* value = object.get_if<EntityType::Deployment>();
  ASSERT_TRUE(value);
  EXPECT_EQ(value->name, "deployment-x");
  EXPECT_EQ(value->namespace_, "team");
  // Its selector is not read: the null selector, which selects nothing.
  EXPECT_EQ(value->selector, std::nullopt);
  EXPECT_NE(object, EntityType::from(converted(EntityType::DeploymentList{}, deployment)));

  // A node's detail object names nothing a table deletes.
  EXPECT_EQ(EntityType::from(converted(EntityType::Node{"", "node-x"}, kinds["Node"])), EntityType(EntityType::PodList{}));
}

// Every table that offers Delete: the target of each row names its object, and its API resource
// is the object's own, so the delete reaches that object.
TEST(NavigationTargets, EveryDeletableRowNamesItsObject) {
  struct Case {
    const char* kind;  // key in one_per_kind.json
    EntityType view;
  };
  const Case cases[] = {
      {"Node", EntityType::NodeListWithMetrics{}},
      {"Namespace", EntityType::NamespaceList{}},
      {"Pod", EntityType::PodListWithMetrics{}},
      {"Pod", EntityType::PodListWithMetricsOnNode{"node-x"}},
      {"Deployment", EntityType::DeploymentList{}},
      {"DaemonSet", EntityType::DaemonSetList{}},
      {"StatefulSet", EntityType::StatefulSetList{}},
      {"ReplicaSet", EntityType::ReplicaSetList{}},
      {"Job", EntityType::JobList{}},
      {"CronJob", EntityType::CronJobList{}},
      {"ReplicationController", EntityType::ReplicationControllerList{}},
      {"ConfigMap", EntityType::ConfigMapList{}},
      {"Secret", EntityType::SecretList{}},
      {"ResourceQuota", EntityType::ResourceQuotaList{}},
      {"LimitRange", EntityType::LimitRangeList{}},
      {"PodDisruptionBudget", EntityType::PodDisruptionBudgetList{}},
      {"Service", EntityType::ServiceList{}},
      {"EndpointSlice", EntityType::EndpointSlicesList{}},
      {"Ingress", EntityType::IngressList{}},
      {"IngressClass", EntityType::IngressClassList{}},
      {"NetworkPolicy", EntityType::NetworkPolicyList{}},
      {"PersistentVolume", EntityType::PersistentVolumeList{}},
      {"PersistentVolumeClaim", EntityType::PersistentVolumeClaimList{}},
      {"StorageClass", EntityType::StorageClassList{}},
      {"VolumeAttachment", EntityType::VolumeAttachmentList{}},
      {"CSIDriver", EntityType::CSIDriverList{}},
      {"CSINode", EntityType::CSINodeList{}},
      {"ServiceAccount", EntityType::ServiceAccountList{}},
      {"Role", EntityType::RoleList{}},
      {"RoleBinding", EntityType::RoleBindingList{}},
      {"ClusterRole", EntityType::ClusterRoleList{}},
      {"ClusterRoleBinding", EntityType::ClusterRoleBindingList{}},
      {"CustomResourceDefinition", EntityType::CustomResourceDefinitionList{}},
      {"Widget", EntityType::CustomResourceDefinitionEntityList{"v1", "example.com", "Widget", false, "widgets"}},
      {"PriorityClass", EntityType::PriorityClassList{}},
      {"RuntimeClass", EntityType::RuntimeClassList{}},
      {"MutatingWebhookConfiguration", EntityType::MutatingWebhookConfigurationList{}},
      {"ValidatingWebhookConfiguration", EntityType::ValidatingWebhookConfigurationList{}},
      {"Event", EntityType::Event{"Pod", "p", "team"}},
  };
  const auto kinds = fixture("one_per_kind.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view.to_string());
    const auto object = kinds[c.kind];
    ASSERT_TRUE(object.is_object()) << c.kind;
    const auto entity = converted(c.view, object);
    const auto target = EntityType::from(entity);

    const auto id = target.extract_id();
    ASSERT_TRUE(id) << "no identity";
    EXPECT_EQ(id->name, object.at_path({"metadata", "name"}).string_or(""));
    EXPECT_EQ(id->namespace_, object.at_path({"metadata", "namespace"}).string_or(""));
    // A namespace is deleted by its name alone.
    if (!target.is<EntityType::Namespace>()) {
      EXPECT_EQ(id->uid, entity::parse_uuid(object.at_path({"metadata", "uid"}).string_or("")));
    }
    const auto resource = target.kube_api_resource();
    EXPECT_EQ(resource.kind, object["kind"].string_or(""));
    EXPECT_EQ(resource.api_version, object["apiVersion"].string_or(""));
    EXPECT_EQ(target.is_cluster(), !object.at_path({"metadata", "namespace"}).exists());
  }
}

}  // namespace
