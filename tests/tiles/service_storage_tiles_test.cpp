#include <gtest/gtest.h>

#include "app/elements/tiles/tile_builders.h"
#include "tile_fixtures.h"

namespace {

using elements::tiles::TileKind;
using entity::Entity;
using namespace tiles_test;

const elements::tiles::TileCodes SERVICE{TileKind::ServiceType,
                                         TileKind::ServiceSelector,
                                         TileKind::ServiceExternalIp,
                                         TileKind::ServiceClusterIp,
                                         TileKind::ServiceSessionAffinity,
                                         TileKind::ServiceExternalTrafficPolicy,
                                         TileKind::ServiceInternalTrafficPolicy};
const elements::tiles::TileCodes STORAGE_SETTINGS{TileKind::StorageAccessMode, TileKind::StorageReclaimPolicy,
                                                  TileKind::StorageVolumeMode, TileKind::StorageClassName};

TEST(ServiceTiles, ServicesIngressesSecrets) {
  expect_tiles({
      {"real service", shared<Entity::Service>("k9s/svc.json"), SERVICE,
       {text("Type", "ClusterIP"), lines("Selector", {"Labels: app=dictionary1"}), text("External IP", ""),
        text("Cluster IP", ""), text("Session Affinity", "None"), text("External Traffic Policy", "-"),
        text("Internal Traffic Policy", "-")}},
      {"without spec", own<Entity::Service>(R"({})"), SERVICE,
       {text("Type", "-"), lines("Selector", {}), text("External IP", ""), text("Cluster IP", ""),
        text("Session Affinity", "-"), text("External Traffic Policy", "-"), text("Internal Traffic Policy", "-")}},
      {"dual stack, external addresses, policies",
       own<Entity::Service>(R"({"spec":{"type":"LoadBalancer","clusterIP":"10.0.0.1","clusterIPs":["10.0.0.1","fd00::1"],
          "externalIPs":["1.2.3.4","5.6.7.8"],"externalTrafficPolicy":"Local","internalTrafficPolicy":"Cluster",
          "selector":{"tier":"db","app":"shop"}}})"),
       SERVICE,
       {text("Type", "LoadBalancer"), lines("Selector", {"Labels: app=shop tier=db"}),
        text("External IP", "1.2.3.4, 5.6.7.8"), text("Cluster IP", "10.0.0.1, fd00::1"),
        text("Session Affinity", "-"), text("External Traffic Policy", "Local"),
        text("Internal Traffic Policy", "Cluster")}},
      {"headless", own<Entity::Service>(R"({"spec":{"clusterIPs":["None"],"selector":{}}})"),
       {TileKind::ServiceClusterIp, TileKind::ServiceSelector}, {text("Cluster IP", "None"), lines("Selector", {})}},
      {"an empty type is shown as it stands", own<Entity::Service>(R"({"spec":{"type":""}})"),
       {TileKind::ServiceType}, {text("Type", "")}},
      {"wrong-typed lists", own<Entity::Service>(R"({"spec":{"clusterIPs":"10.0.0.1","externalIPs":[1,"9.9.9.9"]}})"),
       {TileKind::ServiceClusterIp, TileKind::ServiceExternalIp},
       {text("Cluster IP", ""), text("External IP", "9.9.9.9")}},
      {"real ingress without class", shared<Entity::Ingress>("k9s/ing.json"), {TileKind::IngressClass},
       {text("Class", "-")}},
      {"ingress with class", own<Entity::Ingress>(R"({"spec":{"ingressClassName":"nginx"}})"),
       {TileKind::IngressClass, TileKind::ServiceType}, {text("Class", "nginx")}},
      {"real secret", shared<Entity::Secret>("k9s/sec.json"), {TileKind::SecretType}, {text("Type", "Opaque")}},
      {"secret without type", own<Entity::Secret>(R"({"data":{"password":"c2VjcmV0"}})"),
       {TileKind::SecretType, TileKind::ServiceType}, {text("Type", "-")}},
  });
}

TEST(StorageTiles, VolumesAndClaims) {
  expect_tiles({
      {"real bound volume", shared<Entity::PersistentVolume>("k9s/pv.json"),
       {TileKind::StorageClaim, TileKind::StoragePhase, TileKind::StorageCapacity},
       {link_to("Claim", "www-nginx-sts-1"), text("Phase", "Bound"), text("Capacity", "1Gi")}},
      {"real volume settings", shared<Entity::PersistentVolume>("k9s/pv.json"), STORAGE_SETTINGS,
       {text("Access Mode", "ReadWriteOnce"), text("Reclaim Policy", "Delete"), text("Volume Mode", ""),
        text("Storage Class", "standard")}},
      {"real claim", shared<Entity::PersistentVolumeClaim>("k9s/pvc.json"),
       {TileKind::StorageVolume, TileKind::StorageRequested, TileKind::StorageCapacity, TileKind::StoragePhase},
       {link_to("Volume", "pvc-fbabd470-8725-11e9-a8e8-42010a80015b"), text("Requested", "1Mi"),
        text("Capacity", "1Gi"), text("Phase", "Bound")}},
      {"a claim's settings have no reclaim policy", shared<Entity::PersistentVolumeClaim>("k9s/pvc.json"),
       STORAGE_SETTINGS,
       {text("Access Mode", "ReadWriteOnce"), text("Volume Mode", ""), text("Storage Class", "standard")}},
      {"available volume without claim",
       own<Entity::PersistentVolume>(R"({"spec":{"accessModes":["ReadWriteOnce","ReadOnlyMany"],"volumeMode":"Block",
          "capacity":{"cpu":"1"}}})"),
       {TileKind::StorageClaim, TileKind::StorageCapacity, TileKind::StorageAccessMode, TileKind::StorageVolumeMode,
        TileKind::StoragePhase},
       {link_to("Claim", ""), text("Capacity", ""), text("Access Mode", "ReadWriteOnce ReadOnlyMany"),
        text("Volume Mode", "Block"), text("Phase", "")}},
      {"claim reference of another kind",
       own<Entity::PersistentVolume>(R"({"spec":{"claimRef":{"kind":"Pod","name":"p","namespace":"n","uid":"x"}}})"),
       {TileKind::StorageClaim}, {link_to("Claim", "")}},
      {"unbound claim without status",
       own<Entity::PersistentVolumeClaim>(R"({"spec":{"resources":{"requests":{"storage":"5Gi"}}}})"),
       {TileKind::StorageVolume, TileKind::StorageRequested, TileKind::StorageCapacity, TileKind::StoragePhase},
       {link_to("Volume", ""), text("Requested", "5Gi"), text("Capacity", ""), text("Phase", "")}},
      {"codes of the other storage kind",
       own<Entity::PersistentVolume>(R"({"spec":{"persistentVolumeReclaimPolicy":"Retain"}})"),
       {TileKind::StorageVolume, TileKind::StorageRequested, TileKind::StorageReclaimPolicy},
       {text("Reclaim Policy", "Retain")}},
      {"codes of the other storage kind, for a claim", own<Entity::PersistentVolumeClaim>(R"({})"),
       {TileKind::StorageClaim, TileKind::StorageReclaimPolicy, TileKind::StorageAccessMode},
       {text("Access Mode", "")}},
      {"wrong-typed quantities and modes",
       own<Entity::PersistentVolumeClaim>(R"({"spec":{"accessModes":"ReadWriteOnce","resources":{"requests":{"storage":5}}},
          "status":{"capacity":[]}})"),
       {TileKind::StorageAccessMode, TileKind::StorageRequested, TileKind::StorageCapacity},
       {text("Access Mode", ""), text("Requested", ""), text("Capacity", "")}},
  });
}

TEST(StorageTiles, LinkTargetsNameTheObjects) {
  const auto volume = object(R"({"spec":{"claimRef":{"kind":"PersistentVolumeClaim","name":"data","namespace":"shop",
      "uid":"07aa4e2c-8726-11e9-a8e8-42010a80015b"}}})");
  const auto claim = object(R"({"spec":{"volumeName":"pv-1"}})");
  const auto claim_records =
      elements::tiles::build_tiles(std::vector{TileKind::StorageVolume}, Entity::PersistentVolumeClaim{claim}, {});
  const auto volume_records =
      elements::tiles::build_tiles(std::vector{TileKind::StorageClaim}, Entity::PersistentVolume{volume}, {});
  ASSERT_TRUE(claim_records && volume_records);
  using Link = elements::tiles::TileTypeView::Link;
  EXPECT_EQ(std::get<Link>(volume_records->at(0).content).target,
            entity::EntityType(entity::EntityType::PersistentVolumeClaim{"07aa4e2c-8726-11e9-a8e8-42010a80015b", "data",
                                                                         "shop"}));
  EXPECT_EQ(std::get<Link>(claim_records->at(0).content).target,
            entity::EntityType(entity::EntityType::PersistentVolume{"00000000-0000-0000-0000-000000000000", "pv-1"}));
}

TEST(ServiceTiles, NoCodeShowsASecretsData) {
  elements::tiles::TileCodes every_code;
  for (int code = 0; code < 256; ++code) every_code.push_back(static_cast<TileKind>(code));
  const auto secret = object(R"({"type":"Opaque","data":{"password":"c2VjcmV0"},"stringData":{"token":"plain"}})");
  const auto records = elements::tiles::build_tiles(every_code, Entity::Secret{secret}, {});
  ASSERT_TRUE(records.has_value());
  EXPECT_EQ(shown(*records), std::vector{text("Type", "Opaque")});
}

TEST(TileBuilders, KindsWithoutBuilder) {
  const Entity copies[] = {Entity::ConfigMap{object(R"({"data":{}})")}, Entity::StatefulSet{object(R"({})")},
                           Entity::DataEntry{"k", "v"}};
  for (const auto& copy : copies) {
    SCOPED_TRACE(copy.index());
    EXPECT_FALSE(elements::tiles::build_tiles(std::vector{TileKind::PodPhase, TileKind::Strategy}, copy, {}));
  }
}

}  // namespace
