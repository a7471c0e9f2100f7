// Conversion and YAML round trip of real-world objects kept beside the project.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "background/entity/entity.h"
#include "background/entity/entity_type.h"
#include "kube/object_schema.h"
#include "kube/yaml.h"
#include "support.h"

namespace {

using entity::EntityType;
using ET = EntityType;
using kube::ApiKind;
using objects_test::parse;
using objects_test::read_file;
namespace fs = std::filesystem;

// One row pairs an API kind with its list entity type and its single-object entity type; each
// matching fixture is converted through both.
struct Values {
  ApiKind kind;
  EntityType list;
  EntityType one;
};

// Rows are found by kind alone. Where a kind has no single-object type (ReplicationController,
// VolumeAttachment, CSIDriver, CSINode, CustomResourceDefinition), the list type fills both slots,
// and Event repeats one Event type, so those fixtures convert twice through the same type and
// count twice.
std::vector<Values> values() {
  const std::string u = "u";
  return {
      {ApiKind::Node, ET::NodeListWithMetrics{}, ET::NodeWithMetric{u, "n"}},
      {ApiKind::Namespace, ET::NamespaceList{}, ET::Namespace{"n"}},
      {ApiKind::Pod, ET::PodListWithMetrics{}, ET::PodWithMetric{u, "n", "ns"}},
      {ApiKind::Deployment, ET::DeploymentList{}, ET::Deployment{u, "n", "ns", std::nullopt}},
      {ApiKind::ReplicaSet, ET::ReplicaSetList{}, ET::ReplicaSet{u, "n", "ns", std::nullopt}},
      {ApiKind::DaemonSet, ET::DaemonSetList{}, ET::DaemonSet{u, "n", "ns", std::nullopt}},
      {ApiKind::StatefulSet, ET::StatefulSetList{}, ET::StatefulSet{u, "n", "ns", std::nullopt}},
      {ApiKind::Job, ET::JobList{}, ET::Job{u, "n", "ns", std::nullopt}},
      {ApiKind::CronJob, ET::CronJobList{}, ET::CronJob{u, "n", "ns"}},
      {ApiKind::ReplicationController, ET::ReplicationControllerList{}, ET::ReplicationControllerList{}},
      {ApiKind::ConfigMap, ET::ConfigMapList{}, ET::ConfigMap{u, "n", "ns"}},
      {ApiKind::Secret, ET::SecretList{}, ET::Secret{u, "n", "ns"}},
      {ApiKind::ResourceQuota, ET::ResourceQuotaList{}, ET::ResourceQuota{u, "n", "ns"}},
      {ApiKind::LimitRange, ET::LimitRangeList{}, ET::LimitRange{u, "n", "ns"}},
      {ApiKind::PodDisruptionBudget, ET::PodDisruptionBudgetList{}, ET::PodDisruptionBudget{u, "n", "ns"}},
      {ApiKind::Service, ET::ServiceList{}, ET::Service{u, "n", "ns", std::nullopt}},
      {ApiKind::EndpointSlice, ET::EndpointSlicesList{}, ET::EndpointSlice{u, "n", "ns"}},
      {ApiKind::Ingress, ET::IngressList{}, ET::Ingress{u, "n", "ns"}},
      {ApiKind::IngressClass, ET::IngressClassList{}, ET::IngressClass{u, "n"}},
      {ApiKind::NetworkPolicy, ET::NetworkPolicyList{}, ET::NetworkPolicy{u, "n", "ns"}},
      {ApiKind::PersistentVolume, ET::PersistentVolumeList{}, ET::PersistentVolume{u, "n"}},
      {ApiKind::PersistentVolumeClaim, ET::PersistentVolumeClaimList{}, ET::PersistentVolumeClaim{u, "n", "ns"}},
      {ApiKind::VolumeAttachment, ET::VolumeAttachmentList{}, ET::VolumeAttachmentList{}},
      {ApiKind::StorageClass, ET::StorageClassList{}, ET::StorageClass{u, "n"}},
      {ApiKind::CSIDriver, ET::CSIDriverList{}, ET::CSIDriverList{}},
      {ApiKind::CSINode, ET::CSINodeList{}, ET::CSINodeList{}},
      {ApiKind::ServiceAccount, ET::ServiceAccountList{}, ET::ServiceAccount{u, "n", "ns"}},
      {ApiKind::Role, ET::RoleList{}, ET::Role{u, "n", "ns"}},
      {ApiKind::RoleBinding, ET::RoleBindingList{}, ET::RoleBinding{u, "n", "ns"}},
      {ApiKind::ClusterRole, ET::ClusterRoleList{}, ET::ClusterRole{u, "n"}},
      {ApiKind::ClusterRoleBinding, ET::ClusterRoleBindingList{}, ET::ClusterRoleBinding{u, "n"}},
      {ApiKind::CustomResourceDefinition, ET::CustomResourceDefinitionList{}, ET::CustomResourceDefinitionList{}},
      {ApiKind::PriorityClass, ET::PriorityClassList{}, ET::PriorityClass{u, "n"}},
      {ApiKind::RuntimeClass, ET::RuntimeClassList{}, ET::RuntimeClass{u, "n"}},
      {ApiKind::MutatingWebhookConfiguration, ET::MutatingWebhookConfigurationList{},
       ET::MutatingWebhookConfiguration{u, "n"}},
      {ApiKind::ValidatingWebhookConfiguration, ET::ValidatingWebhookConfigurationList{},
       ET::ValidatingWebhookConfiguration{u, "n"}},
      {ApiKind::Event, ET::Event{"Pod", "n", std::nullopt}, ET::Event{"Pod", "n", std::nullopt}},
  };
}

// Gathers files whose extension, dot included as path::extension() returns it, equals `extension`,
// from the two fixture directories under TIRZO_SHARED_DIR, without descending into subdirectories.
// An unset variable or absent directories give an empty list, which each test turns into a skip.
std::vector<fs::path> shared_files(std::string_view extension) {
  std::vector<fs::path> out;
  const char* shared = std::getenv("TIRZO_SHARED_DIR");
  if (!shared) return out;
  for (const auto* dir : {"fixtures/k9s", "fixtures/kubernetes-api"}) {
    const auto path = fs::path(shared) / dir;
    if (!fs::is_directory(path)) continue;
    for (const auto& entry : fs::directory_iterator(path))
      if (entry.path().extension() == extension) out.push_back(entry.path());
  }
  // directory_iterator yields entries in no set order, so sorting keeps the file order, and which
  // failure comes first, the same between runs.
  std::sort(out.begin(), out.end());
  return out;
}

// The text read back equals `original` with metadata.managedFields left out.
void expect_same_without_managed_fields(const kube::Value& original, const kube::Value& back) {
  // Every top-level key of `original` must read back equal; metadata is compared member by member
  // so that managedFields can be required absent instead of equal.
  for (const auto& [key, value] : original.members()) {
    SCOPED_TRACE(key);
    if (key != "metadata") {
      EXPECT_EQ(back[key], value);
      continue;
    }
    for (const auto& [meta_key, meta_value] : value.members()) {
      SCOPED_TRACE(meta_key);
      if (meta_key == "managedFields") {
        EXPECT_FALSE(back["metadata"][meta_key].exists());
      } else {
        EXPECT_EQ(back["metadata"][meta_key], meta_value);
      }
    }
  }
  // The loop only walks keys of `original`, so this count check is what catches extra top-level
  // keys in `back`.
  EXPECT_EQ(back.size(), original.size());
}

// Each JSON fixture must survive Object-form YAML and back, then convert through both entity types
// of its kind's row.
TEST(RealObjects, ConvertAndRoundTripAsYaml) {
  const auto files = shared_files(".json");
  if (files.empty()) GTEST_SKIP() << "TIRZO_SHARED_DIR fixtures are not present";
  const auto table = values();
  std::size_t converted = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto object = parse(read_file(file));
    ASSERT_TRUE(object.exists());

    // Form::Object drops metadata.managedFields, which is why the comparison below skips that key.
    const auto yaml = kube::yaml::write(object.value(), kube::yaml::Form::Object);
    ASSERT_TRUE(yaml.has_value());
    const auto back = kube::yaml::to_json(*yaml);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    expect_same_without_managed_fields(object.value(), parse(*back).value());

    const auto kind = object.kind().value_or("");
    // Only the kind's name is compared, not apiVersion, so a fixture of an older version still
    // finds its row and is checked in the refusal branch.
    const auto found = std::find_if(table.begin(), table.end(), [&](const Values& v) { return kube::kind_name_of(v.kind) == kind; });
    if (found == table.end()) continue;  // kinds the program does not decode (Endpoints, Lease …)
    // Both types are tried in turn; each success adds one to `converted`.
    for (const auto& type : {found->list, found->one}) {
      const auto result = type.convert(object.value());
      // Conversion must succeed exactly when the fixture's apiVersion is the one the row's kind
      // expects, and the result must keep the fixture's name.
      if (object.api_version() == kube::api_version_of(found->kind)) {
        ASSERT_TRUE(result.has_value()) << result.error().to_string();
        EXPECT_EQ(result->metadata().name(), object.name());
        ++converted;
      } else {
        // An older API version of the kind (batch/v1beta1 CronJob) is another type.
        ASSERT_FALSE(result.has_value());
        // rfind from position 0 returns 0 only when the message begins with "apiVersion:
        // expected".
        EXPECT_EQ(result.error().to_string().rfind("apiVersion: expected", 0), 0u);
      }
    }
  }
  // Each fixture adds at most two, so passing needs at least 31 fixtures of a known kind at its
  // expected apiVersion; fewer fixtures found means this fails.
  EXPECT_GT(converted, 60u);
}

// Each YAML fixture must read as JSON, convert as a CustomResourceDefinitionList, and survive
// CustomResource-form YAML and back.
TEST(RealObjects, CustomResourceDefinitionsInYamlRoundTrip) {
  const auto files = shared_files(".yaml");
  if (files.empty()) GTEST_SKIP() << "TIRZO_SHARED_DIR fixtures are not present";
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto json = kube::yaml::to_json(read_file(file));
    ASSERT_TRUE(json.has_value()) << json.error().message;
    const auto object = parse(*json);
    ASSERT_TRUE(object.value().is_object());
    // A failed conversion is only an EXPECT, so the round trip below still runs for that file.
    const auto converted = ET(ET::CustomResourceDefinitionList{}).convert(object.value());
    EXPECT_TRUE(converted.has_value()) << converted.error().to_string();
    const auto yaml = kube::yaml::write(object.value(), kube::yaml::Form::CustomResource);
    ASSERT_TRUE(yaml.has_value());
    const auto back = kube::yaml::to_json(*yaml);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    expect_same_without_managed_fields(object.value(), parse(*back).value());
  }
}

}  // namespace
