/*
 * Fills in the defaults that kube-apiserver's defaulting gives to volume sources,
 * PersistentVolumeClaims, PersistentVolumes, StorageClasses and CSIDrivers, editing the JSON
 * objects in place. set_volume_source_defaults reads a table of per-source fields and picks
 * default_to or default_unset for each entry through its pointer flag. The claim and volume
 * setters first default the phase in status, then the spec, and the volume setter ends by running
 * the source table over its spec.
 */
#include "api_server/volume_defaults.h"

#include <array>
#include <string_view>

#include <boost/json.hpp>

#include "api_server/default_fields.h"

namespace test_api {
namespace json = boost::json;
namespace {

// The volume sources' defaulting functions that set a text: the pointer fields count as unset
// only when absent or null.
struct SourceDefault {
  std::string_view source;
  std::string_view field;
  std::string_view value;
  // True selects default_to, where only an absent or null field takes the value; false selects
  // default_unset.
  bool pointer;
};
// Each entry applies only when its source object is present, and several entries share one source.
constexpr std::array<SourceDefault, 10> source_defaults{{
    {"hostPath", "type", "", true},
    {"iscsi", "iscsiInterface", "default", false},
    {"rbd", "pool", "rbd", false},
    {"rbd", "user", "admin", false},
    {"rbd", "keyring", "/etc/ceph/keyring", false},
    {"azureDisk", "cachingMode", "ReadWrite", true},
    {"azureDisk", "fsType", "ext4", true},
    {"azureDisk", "kind", "Shared", true},
    {"scaleIO", "storageMode", "ThinProvisioned", false},
    {"scaleIO", "fsType", "xfs", false},
}};

}  // namespace

void set_volume_source_defaults(json::object& holder) {
  for (const auto& d : source_defaults) {
    json::object* source = object_at(holder, d.source);
    if (source == nullptr) continue;
    if (d.pointer) {
      default_to(*source, d.field, json::string(d.value));
    } else {
      default_unset(*source, d.field, json::string(d.value));
    }
  }
  // readOnly is a bool, so it is set outside the table of text values.
  if (json::object* disk = object_at(holder, "azureDisk")) default_to(*disk, "readOnly", false);
}

void set_claim_spec_defaults(json::object& claim) {
  if (json::object* spec = object_made(claim, "spec")) default_to(*spec, "volumeMode", "Filesystem");
}

void set_claim_defaults(json::object& claim) {
  if (json::object* status = object_made(claim, "status")) default_unset(*status, "phase", "Pending");
  // The status phase is defaulted first, then the spec is filled through set_claim_spec_defaults.
  set_claim_spec_defaults(claim);
}

void set_persistent_volume_defaults(json::object& volume) {
  if (json::object* status = object_made(volume, "status")) default_unset(*status, "phase", "Pending");
  json::object* spec = object_made(volume, "spec");
  if (spec == nullptr) return;
  default_unset(*spec, "persistentVolumeReclaimPolicy", "Retain");
  default_to(*spec, "volumeMode", "Filesystem");
  // Volume sources sit directly inside a PersistentVolume's spec, so the spec itself is the
  // holder.
  set_volume_source_defaults(*spec);
}

void set_storage_class_defaults(json::object& storage_class) {
  default_to(storage_class, "reclaimPolicy", "Delete");
  default_to(storage_class, "volumeBindingMode", "Immediate");
}

void set_csi_driver_defaults(json::object& driver) {
  json::object* spec = object_made(driver, "spec");
  if (spec == nullptr) return;
  default_to(*spec, "attachRequired", true);
  default_to(*spec, "podInfoOnMount", false);
  default_to(*spec, "storageCapacity", false);
  default_to(*spec, "fsGroupPolicy", "ReadWriteOnceWithFSType");
  const json::value* modes = spec->if_contains("volumeLifecycleModes");
  // An empty array counts as unset here, so [] is replaced by ["Persistent"] and not kept.
  if (modes == nullptr || modes->is_null() || (modes->is_array() && modes->get_array().empty())) {
    (*spec)["volumeLifecycleModes"] = json::array{"Persistent"};
  }
  default_to(*spec, "requiresRepublish", false);
  default_to(*spec, "seLinuxMount", false);
}

}  // namespace test_api
