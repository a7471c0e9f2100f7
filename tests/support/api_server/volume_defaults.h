#pragma once

// kube-apiserver's defaults of storage: volume sources wherever they stand, claims and persistent
// volumes (pkg/apis/core/v1/defaults.go), storage classes and CSI drivers (pkg/apis/storage/v1).

#include <boost/json/object.hpp>

namespace test_api {

// The defaults of the volume sources `holder` names (a pod's volume, a PersistentVolume's spec):
// SetDefaults_HostPathVolumeSource, SetDefaults_ISCSI*, SetDefaults_AzureDiskVolumeSource,
// SetDefaults_ScaleIO* and the RBD sources' declarative defaults.
void set_volume_source_defaults(boost::json::object& holder);
// SetDefaults_PersistentVolumeClaimSpec, on the `spec` of `claim` (a claim or a claim template).
void set_claim_spec_defaults(boost::json::object& claim);
// A PersistentVolumeClaim: SetDefaults_PersistentVolumeClaim, then its spec's.
void set_claim_defaults(boost::json::object& claim);
// SetDefaults_PersistentVolume, then its source's.
void set_persistent_volume_defaults(boost::json::object& volume);
// SetDefaults_StorageClass.
void set_storage_class_defaults(boost::json::object& storage_class);
// SetDefaults_CSIDriver, with kube-apiserver 1.33's feature gates (SELinuxMountReadWriteOncePod on).
void set_csi_driver_defaults(boost::json::object& driver);

}  // namespace test_api
