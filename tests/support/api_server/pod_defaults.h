#pragma once

// kube-apiserver's defaults of pods and of the pod templates that workloads embed
// (pkg/apis/core/v1/defaults.go, run where zz_generated.defaults.go calls them).

#include <boost/json/object.hpp>

namespace test_api {

// A Pod: SetDefaults_Pod, then what every PodSpec gets.
void set_pod_defaults(boost::json::object& pod);
// A PodTemplateSpec of a workload: the PodSpec's defaults only; SetDefaults_Pod's are for pods.
void set_pod_template_defaults(boost::json::object& pod_template);
// An embedded ObjectMeta (a pod template, a CronJob's jobTemplate, a PVC template) serialises its
// zero creationTimestamp as null in kube-apiserver 1.33: the field is a plain metav1.Time without
// omitzero (1.34 omits it, kubernetes#130989).
void add_null_creation_timestamp(boost::json::object& holder);
// A PersistentVolumeClaim embedded as a template: SetDefaults_PersistentVolumeClaim and
// SetDefaults_PersistentVolumeClaimSpec.
void set_claim_template_defaults(boost::json::object& claim);

}  // namespace test_api
