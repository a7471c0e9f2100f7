// What the server stores of a written object: kube-apiserver 1.33's defaults, as its defaulting
// functions set them, and a Secret's stringData in its data.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "https_client.h"

namespace api_server_test {
namespace {

namespace json = boost::json;
using test_api::ApiServer;

// One container whose single port gives no protocol or hostPort, shared by every pod template and
// by the plain pods below; the cases read the TCP protocol default and the host-network hostPort
// from this port.
const char* const container = R"({"name":"app","image":"nginx:1.27","ports":[{"containerPort":80}]})";

// Builds a template labelled app=web, which the shared selector matches. spec_extra is spliced in
// just before "containers", so it must be whole key-value pairs ending in a comma:
// pod_template(R"("restartPolicy":"Never",)") gives a spec that begins
// {"restartPolicy":"Never","containers":[...]}.
std::string pod_template(const std::string& spec_extra = "") {
  return R"({"metadata":{"labels":{"app":"web"}},"spec":{)" + spec_extra + R"("containers":[)" + container + "]}}";
}

// Every object is named x, and the test relies on that when it builds an object's path by
// appending "/x" to its collection.
std::string workload(const std::string& api_version, const std::string& kind, const std::string& spec) {
  return R"({"apiVersion":")" + api_version + R"(","kind":")" + kind + R"(","metadata":{"name":"x"},"spec":)" + spec + "}";
}

// The same shape as workload, with apiVersion v1 and kind Pod fixed.
std::string pod(const std::string& spec) { return R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"x"},"spec":)" + spec + "}"; }

// The same shape again, for a v1 Service; the service tests below parse its output to edit it and
// also send it as it is.
std::string service(const std::string& spec) {
  return R"({"apiVersion":"v1","kind":"Service","metadata":{"name":"x"},"spec":)" + spec + "}";
}

// A JSON pointer into the stored object and the JSON text it holds; empty: nothing is there.
struct Expect {
  // Segments are separated by '/' and array elements are addressed by index, as in
  // /spec/containers/0/ports/0/protocol.
  std::string pointer;
  // Parsed and compared as a JSON value, not as text, so "1" expects the number and R"("1")"
  // expects the string.
  std::string json;
};

// Create posts the body to a collection. Apply sends it as a server-side apply patch to the
// object's own URL, which must then carry a fieldManager.
enum class Via { Create, Apply };

// One write, together with the stored fields to check after it.
struct Case {
  // Passed to SCOPED_TRACE, so a failing check names its case.
  const char* name;
  // For Create this is the collection URL. For Apply it is the object's URL with a query string,
  // which the test strips before it reads the object back.
  std::string collection;
  // In the limit range case, the first Container limit takes its default cpu from its max and
  // keeps its own memory default, and its defaultRequest copies that default. The Pod limit gets
  // neither. A Container limit with only min gets a defaultRequest equal to min and no default.
  std::string body;
  // Only the listed pointers are checked; other stored fields may hold anything. The case with its
  // own values sets replicas, revisionHistoryLimit and terminationGracePeriodSeconds to 0 and
  // expects the zeros to stay, so a default fills only an absent field, never a given zero.
  std::vector<Expect> expected;
  // Defaults to Create, so only the apply case names it.
  Via via = Via::Create;
};

// Also the target of the template service-account case and of the patch test, which reads the
// object back at deployments/x.
const std::string deployments = "/apis/apps/v1/namespaces/default/deployments";
// In the host-network case, each port's hostPort is set to its containerPort, 80 here, next to the
// TCP protocol.
const std::string pods = "/api/v1/namespaces/default/pods";
// A port's targetPort defaults to its port number, 80 for 80, while a named targetPort such as
// "dns" is kept. A headless service without a selector is stored RequireDualStack with IPv4 and
// IPv6; with a selector it is SingleStack IPv4.
const std::string services = "/api/v1/namespaces/default/services";
// A Job copies its template's labels into its own metadata. Given only parallelism 2, completions
// stays unset. With backoffLimitPerIndex, backoffLimit becomes 2147483647 and podReplacementPolicy
// becomes Failed instead of TerminatingOrFailed.
const std::string jobs = "/apis/batch/v1/namespaces/default/jobs";

// Ends in a comma so it can sit in front of another key inside a spec object.
const std::string selector = R"("selector":{"matchLabels":{"app":"web"}},)";

// One object per kind or variant, each created in turn on the same server by the test below and
// removed afterwards, so the shared name x never collides. An empty expected JSON checks for
// absence: a ReplicaSet gets no revisionHistoryLimit, a DaemonSet no replicas, an ExternalName
// service no cluster IP fields, and a CronJob's jobTemplate none of a Job's defaults.
std::vector<Case> create_cases() {
  // In the pod case the pull policy follows the image reference. busybox and nginx:latest get
  // Always, and a digest gets IfNotPresent. registry.local:5000/app gets Always because its colon
  // belongs to the port, registry.local:5000/app:1.0 gets IfNotPresent, and an explicit Never is
  // kept. Container a's requests take cpu from its limits and keep their own memory, and the
  // volume with no source gets an empty emptyDir.
  return {
      {"deployment",
       deployments,
       workload("apps/v1", "Deployment", "{" + selector + R"("template":)" + pod_template() + "}"),
       {{"/spec/replicas", "1"},
        {"/spec/strategy", R"({"type":"RollingUpdate","rollingUpdate":{"maxUnavailable":"25%","maxSurge":"25%"}})"},
        {"/spec/revisionHistoryLimit", "10"},
        {"/spec/progressDeadlineSeconds", "600"},
        {"/spec/template/metadata/creationTimestamp", "null"},
        {"/spec/template/spec/restartPolicy", R"("Always")"},
        {"/spec/template/spec/dnsPolicy", R"("ClusterFirst")"},
        {"/spec/template/spec/terminationGracePeriodSeconds", "30"},
        {"/spec/template/spec/schedulerName", R"("default-scheduler")"},
        {"/spec/template/spec/securityContext", "{}"},
        // SetDefaults_Pod's field, not the PodSpec's.
        {"/spec/template/spec/enableServiceLinks", ""},
        {"/spec/template/spec/containers/0/imagePullPolicy", R"("IfNotPresent")"},
        {"/spec/template/spec/containers/0/terminationMessagePath", R"("/dev/termination-log")"},
        {"/spec/template/spec/containers/0/terminationMessagePolicy", R"("File")"},
        {"/spec/template/spec/containers/0/ports/0/protocol", R"("TCP")"}}},
      {"deployment applied server-side",
       deployments + "/x?fieldManager=tirzo",
       workload("apps/v1", "Deployment", "{" + selector + R"("template":)" + pod_template() + "}"),
       {{"/spec/replicas", "1"}, {"/spec/revisionHistoryLimit", "10"}, {"/spec/template/spec/dnsPolicy", R"("ClusterFirst")"}},
       Via::Apply},
      {"deployment with its own values",
       deployments,
       workload("apps/v1", "Deployment",
                "{" + selector +
                    R"("replicas":0,"revisionHistoryLimit":0,"strategy":{"rollingUpdate":{"maxSurge":1}},"template":)" +
                    pod_template(R"("restartPolicy":"Always","dnsPolicy":"Default","terminationGracePeriodSeconds":0,)") +
                    "}"),
       {{"/spec/replicas", "0"},
        {"/spec/revisionHistoryLimit", "0"},
        {"/spec/strategy", R"({"type":"RollingUpdate","rollingUpdate":{"maxSurge":1,"maxUnavailable":"25%"}})"},
        {"/spec/template/spec/dnsPolicy", R"("Default")"},
        {"/spec/template/spec/terminationGracePeriodSeconds", "0"}}},
      {"deployment recreated",
       deployments,
       workload("apps/v1", "Deployment", "{" + selector + R"("strategy":{"type":"Recreate"},"template":)" + pod_template() + "}"),
       {{"/spec/strategy", R"({"type":"Recreate"})"}}},
      {"replica set",
       "/apis/apps/v1/namespaces/default/replicasets",
       workload("apps/v1", "ReplicaSet", "{" + selector + R"("template":)" + pod_template() + "}"),
       {{"/spec/replicas", "1"}, {"/spec/revisionHistoryLimit", ""}, {"/spec/template/spec/schedulerName", R"("default-scheduler")"}}},
      {"stateful set",
       "/apis/apps/v1/namespaces/default/statefulsets",
       workload("apps/v1", "StatefulSet",
                "{" + selector + R"("serviceName":"x","template":)" + pod_template() +
                    R"(,"volumeClaimTemplates":[{"metadata":{"name":"data"},"spec":{"accessModes":["ReadWriteOnce"]}}]})"),
       {{"/spec/replicas", "1"},
        {"/spec/podManagementPolicy", R"("OrderedReady")"},
        {"/spec/updateStrategy", R"({"type":"RollingUpdate","rollingUpdate":{"partition":0}})"},
        {"/spec/persistentVolumeClaimRetentionPolicy", R"({"whenDeleted":"Retain","whenScaled":"Retain"})"},
        {"/spec/revisionHistoryLimit", "10"},
        {"/spec/volumeClaimTemplates/0/metadata/creationTimestamp", "null"},
        {"/spec/volumeClaimTemplates/0/spec/volumeMode", R"("Filesystem")"},
        {"/spec/volumeClaimTemplates/0/status", R"({"phase":"Pending"})"}}},
      {"stateful set updated on delete",
       "/apis/apps/v1/namespaces/default/statefulsets",
       workload("apps/v1", "StatefulSet",
                "{" + selector + R"("serviceName":"x","updateStrategy":{"type":"OnDelete"},"template":)" + pod_template() + "}"),
       {{"/spec/updateStrategy", R"({"type":"OnDelete"})"}}},
      {"daemon set",
       "/apis/apps/v1/namespaces/default/daemonsets",
       workload("apps/v1", "DaemonSet", "{" + selector + R"("template":)" + pod_template() + "}"),
       {{"/spec/updateStrategy", R"({"type":"RollingUpdate","rollingUpdate":{"maxUnavailable":1,"maxSurge":0}})"},
        {"/spec/revisionHistoryLimit", "10"},
        {"/spec/replicas", ""}}},
      {"job",
       jobs,
       workload("batch/v1", "Job", R"({"template":)" + pod_template(R"("restartPolicy":"Never",)") + "}"),
       {{"/metadata/labels", R"({"app":"web"})"},
        {"/spec/completions", "1"},
        {"/spec/parallelism", "1"},
        {"/spec/backoffLimit", "6"},
        {"/spec/completionMode", R"("NonIndexed")"},
        {"/spec/suspend", "false"},
        {"/spec/podReplacementPolicy", R"("TerminatingOrFailed")"},
        {"/spec/manualSelector", "false"},
        {"/spec/template/spec/restartPolicy", R"("Never")"}}},
      {"parallel indexed job with a failure policy",
       jobs,
       workload("batch/v1", "Job",
                R"({"parallelism":3,"completionMode":"Indexed","completions":3,"backoffLimitPerIndex":1,)"
                R"("podFailurePolicy":{"rules":[{"action":"Ignore","onPodConditions":[{"type":"DisruptionTarget"}]}]},)"
                R"("template":)" +
                    pod_template(R"("restartPolicy":"Never",)") + "}"),
       {{"/spec/parallelism", "3"},
        {"/spec/completions", "3"},
        {"/spec/backoffLimit", "2147483647"},
        {"/spec/podReplacementPolicy", R"("Failed")"},
        {"/spec/podFailurePolicy/rules/0/onPodConditions/0/status", R"("True")"}}},
      {"job with parallelism only",
       jobs,
       workload("batch/v1", "Job", R"({"parallelism":2,"template":)" + pod_template(R"("restartPolicy":"Never",)") + "}"),
       {{"/spec/parallelism", "2"}, {"/spec/completions", ""}}},
      {"cron job",
       "/apis/batch/v1/namespaces/default/cronjobs",
       workload("batch/v1", "CronJob",
                R"({"schedule":"*/5 * * * *","jobTemplate":{"spec":{"template":)" +
                    pod_template(R"("restartPolicy":"OnFailure",)") + "}}}"),
       {{"/spec/concurrencyPolicy", R"("Allow")"},
        {"/spec/suspend", "false"},
        {"/spec/successfulJobsHistoryLimit", "3"},
        {"/spec/failedJobsHistoryLimit", "1"},
        {"/spec/jobTemplate/metadata", R"({"creationTimestamp":null})"},
        // SetDefaults_Job is for Jobs, not for the template of one.
        {"/spec/jobTemplate/spec/backoffLimit", ""},
        {"/spec/jobTemplate/spec/template/spec/dnsPolicy", R"("ClusterFirst")"},
        {"/spec/jobTemplate/spec/template/spec/containers/0/imagePullPolicy", R"("IfNotPresent")"}}},
      {"replication controller",
       "/api/v1/namespaces/default/replicationcontrollers",
       workload("v1", "ReplicationController", R"({"template":)" + pod_template() + "}"),
       {{"/spec/replicas", "1"},
        {"/spec/selector", R"({"app":"web"})"},
        {"/metadata/labels", R"({"app":"web"})"},
        {"/spec/template/spec/restartPolicy", R"("Always")"}}},
      {"pod",
       pods,
       pod(R"({"containers":[)"
           R"({"name":"a","image":"busybox","env":[{"name":"N","valueFrom":{"fieldRef":{"fieldPath":"metadata.name"}}}],)"
           R"("resources":{"limits":{"cpu":"1","memory":"1Gi"},"requests":{"memory":"256Mi"}},)"
           R"("livenessProbe":{"httpGet":{"port":8080}},"readinessProbe":{"grpc":{"port":9000},"timeoutSeconds":5},)"
           R"("lifecycle":{"preStop":{"httpGet":{"port":8080}}}},)"
           R"({"name":"b","image":"nginx:latest"},{"name":"c","image":"nginx@sha256:)" +
           std::string(64, 'a') +
           R"("},)"
           R"({"name":"d","image":"registry.local:5000/app"},{"name":"e","image":"registry.local:5000/app:1.0"},)"
           R"({"name":"f","image":"nginx","imagePullPolicy":"Never"}],)"
           R"("initContainers":[{"name":"i","image":"busybox:1.36","resources":{"limits":{"cpu":"100m"}}}],)"
           R"("volumes":[{"name":"bare"},{"name":"s","secret":{"secretName":"s"}},{"name":"m","configMap":{"name":"m"}},)"
           R"({"name":"h","hostPath":{"path":"/var"}},)"
           R"({"name":"d","downwardAPI":{"items":[{"path":"n","fieldRef":{"fieldPath":"metadata.name"}}]}},)"
           R"({"name":"p","projected":{"sources":[{"serviceAccountToken":{"path":"t"}}]}},)"
           R"({"name":"e","ephemeral":{"volumeClaimTemplate":{"spec":{"accessModes":["ReadWriteOnce"]}}}}]})"),
       {{"/spec/enableServiceLinks", "true"},
        {"/spec/securityContext", "{}"},
        {"/spec/containers/0/imagePullPolicy", R"("Always")"},
        {"/spec/containers/1/imagePullPolicy", R"("Always")"},
        {"/spec/containers/2/imagePullPolicy", R"("IfNotPresent")"},
        {"/spec/containers/3/imagePullPolicy", R"("Always")"},
        {"/spec/containers/4/imagePullPolicy", R"("IfNotPresent")"},
        {"/spec/containers/5/imagePullPolicy", R"("Never")"},
        {"/spec/containers/0/env/0/valueFrom/fieldRef/apiVersion", R"("v1")"},
        {"/spec/containers/0/resources/requests", R"({"memory":"256Mi","cpu":"1"})"},
        {"/spec/initContainers/0/resources/requests", R"({"cpu":"100m"})"},
        {"/spec/initContainers/0/terminationMessagePolicy", R"("File")"},
        {"/spec/containers/0/livenessProbe",
         R"({"httpGet":{"port":8080,"path":"/","scheme":"HTTP"},"timeoutSeconds":1,"periodSeconds":10,"successThreshold":1,"failureThreshold":3})"},
        {"/spec/containers/0/readinessProbe",
         R"({"grpc":{"port":9000,"service":""},"timeoutSeconds":5,"periodSeconds":10,"successThreshold":1,"failureThreshold":3})"},
        {"/spec/containers/0/lifecycle/preStop/httpGet", R"({"port":8080,"path":"/","scheme":"HTTP"})"},
        {"/spec/volumes/0", R"({"name":"bare","emptyDir":{}})"},
        {"/spec/volumes/1/secret/defaultMode", "420"},
        {"/spec/volumes/2/configMap/defaultMode", "420"},
        {"/spec/volumes/3/hostPath/type", R"("")"},
        {"/spec/volumes/4/downwardAPI", R"({"items":[{"path":"n","fieldRef":{"fieldPath":"metadata.name","apiVersion":"v1"}}],"defaultMode":420})"},
        {"/spec/volumes/5/projected",
         R"({"sources":[{"serviceAccountToken":{"path":"t","expirationSeconds":3600}}],"defaultMode":420})"},
        {"/spec/volumes/6/ephemeral/volumeClaimTemplate/spec/volumeMode", R"("Filesystem")"}}},
      {"pod on the host's network",
       pods,
       pod(R"({"hostNetwork":true,"containers":[)" + std::string(container) + "]}"),
       {{"/spec/containers/0/ports/0", R"({"containerPort":80,"protocol":"TCP","hostPort":80})"}}},
      {"service",
       services,
       service(R"({"selector":{"app":"web"},"ports":[{"port":80},{"port":53,"protocol":"UDP","targetPort":"dns"}]})"),
       {{"/spec/type", R"("ClusterIP")"},
        {"/spec/sessionAffinity", R"("None")"},
        {"/spec/ports", R"([{"port":80,"protocol":"TCP","targetPort":80},{"port":53,"protocol":"UDP","targetPort":"dns"}])"},
        {"/spec/internalTrafficPolicy", R"("Cluster")"},
        {"/spec/externalTrafficPolicy", ""},
        {"/spec/ipFamilyPolicy", R"("SingleStack")"},
        {"/spec/ipFamilies", R"(["IPv4"])"}}},
      {"headless service without selector",
       services,
       service(R"({"clusterIP":"None","ports":[{"port":80}]})"),
       {{"/spec/clusterIPs", R"(["None"])"},
        {"/spec/ipFamilyPolicy", R"("RequireDualStack")"},
        {"/spec/ipFamilies", R"(["IPv4","IPv6"])"}}},
      {"headless service with selector",
       services,
       service(R"({"clusterIP":"None","selector":{"app":"web"},"ports":[{"port":80}]})"),
       {{"/spec/clusterIPs", R"(["None"])"}, {"/spec/ipFamilyPolicy", R"("SingleStack")"}, {"/spec/ipFamilies", R"(["IPv4"])"}}},
      {"load balancer with client affinity",
       services,
       service(R"({"type":"LoadBalancer","sessionAffinity":"ClientIP","ports":[{"port":443}]})"),
       {{"/spec/externalTrafficPolicy", R"("Cluster")"},
        {"/spec/internalTrafficPolicy", R"("Cluster")"},
        {"/spec/allocateLoadBalancerNodePorts", "true"},
        {"/spec/sessionAffinityConfig", R"({"clientIP":{"timeoutSeconds":10800}})"}}},
      {"external name",
       services,
       service(R"({"type":"ExternalName","externalName":"db.example.com"})"),
       {{"/spec/sessionAffinity", R"("None")"},
        {"/spec/clusterIP", ""},
        {"/spec/ipFamilies", ""},
        {"/spec/ipFamilyPolicy", ""},
        {"/spec/internalTrafficPolicy", ""}}},
      {"secret",
       "/api/v1/namespaces/default/secrets",
       R"({"apiVersion":"v1","kind":"Secret","metadata":{"name":"x"},"data":{"a":"eA=="}})",
       {{"/type", R"("Opaque")"}, {"/data", R"({"a":"eA=="})"}}},
      // SetDefaults_ConfigMap's empty data is not written (omitempty).
      {"config map", "/api/v1/namespaces/default/configmaps", R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"x"}})",
       {{"/data", ""}}},
      {"namespace",
       "/api/v1/namespaces",
       R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"x","labels":{"kubernetes.io/metadata.name":"other","team":"a"}}})",
       {{"/metadata/labels", R"({"kubernetes.io/metadata.name":"x","team":"a"})"}, {"/status/phase", R"("Active")"}}},
      {"persistent volume claim",
       "/api/v1/namespaces/default/persistentvolumeclaims",
       R"({"apiVersion":"v1","kind":"PersistentVolumeClaim","metadata":{"name":"x"},)"
       R"("spec":{"accessModes":["ReadWriteOnce"],"resources":{"requests":{"storage":"1Gi"}}}})",
       {{"/spec/volumeMode", R"("Filesystem")"}, {"/status/phase", R"("Pending")"}}},
      {"persistent volume",
       "/api/v1/persistentvolumes",
       R"({"apiVersion":"v1","kind":"PersistentVolume","metadata":{"name":"x"},)"
       R"("spec":{"capacity":{"storage":"1Gi"},"accessModes":["ReadWriteOnce"],"rbd":{"monitors":["m"],"image":"i"}}})",
       {{"/spec/persistentVolumeReclaimPolicy", R"("Retain")"},
        {"/spec/volumeMode", R"("Filesystem")"},
        {"/spec/rbd", R"({"monitors":["m"],"image":"i","pool":"rbd","user":"admin","keyring":"/etc/ceph/keyring"})"},
        {"/status/phase", R"("Pending")"}}},
      {"endpoints",
       "/api/v1/namespaces/default/endpoints",
       R"({"apiVersion":"v1","kind":"Endpoints","metadata":{"name":"x"},"subsets":[{"addresses":[{"ip":"10.0.0.1"}],"ports":[{"port":80}]}]})",
       {{"/subsets/0/ports/0/protocol", R"("TCP")"}}},
      {"limit range",
       "/api/v1/namespaces/default/limitranges",
       R"({"apiVersion":"v1","kind":"LimitRange","metadata":{"name":"x"},"spec":{"limits":[)"
       R"({"type":"Container","max":{"cpu":"2","memory":"1Gi"},"min":{"cpu":"100m"},"default":{"memory":"512Mi"}},)"
       R"({"type":"Pod","max":{"cpu":"4"}},{"type":"Container","min":{"cpu":"50m"}}]}})",
       {{"/spec/limits/0/default", R"({"memory":"512Mi","cpu":"2"})"},
        {"/spec/limits/0/defaultRequest", R"({"memory":"512Mi","cpu":"2"})"},
        {"/spec/limits/1/default", ""},
        {"/spec/limits/2/default", ""},
        {"/spec/limits/2/defaultRequest", R"({"cpu":"50m"})"}}},
      {"load balancer with its own node port choice",
       services,
       service(R"({"type":"LoadBalancer","allocateLoadBalancerNodePorts":false,"ports":[{"port":443}]})"),
       {{"/spec/allocateLoadBalancerNodePorts", "false"}}},
      {"network policy with egress",
       "/apis/networking.k8s.io/v1/namespaces/default/networkpolicies",
       R"({"apiVersion":"networking.k8s.io/v1","kind":"NetworkPolicy","metadata":{"name":"x"},"spec":{"podSelector":{},)"
       R"("egress":[{"ports":[{"port":53,"protocol":"UDP"},{"port":443}]}]}})",
       {{"/spec/policyTypes", R"(["Ingress","Egress"])"},
        {"/spec/egress/0/ports", R"([{"port":53,"protocol":"UDP"},{"port":443,"protocol":"TCP"}])"}}},
      {"network policy", "/apis/networking.k8s.io/v1/namespaces/default/networkpolicies",
       R"({"apiVersion":"networking.k8s.io/v1","kind":"NetworkPolicy","metadata":{"name":"x"},"spec":{"podSelector":{}}})",
       {{"/spec/policyTypes", R"(["Ingress"])"}}},
      {"ingress class", "/apis/networking.k8s.io/v1/ingressclasses",
       R"({"apiVersion":"networking.k8s.io/v1","kind":"IngressClass","metadata":{"name":"x"},)"
       R"("spec":{"controller":"example.com/c","parameters":{"kind":"P","name":"p"}}})",
       {{"/spec/parameters/scope", R"("Cluster")"}}},
      {"role binding", "/apis/rbac.authorization.k8s.io/v1/namespaces/default/rolebindings",
       R"({"apiVersion":"rbac.authorization.k8s.io/v1","kind":"RoleBinding","metadata":{"name":"x"},)"
       R"("roleRef":{"kind":"Role","name":"r"},"subjects":[{"kind":"User","name":"u"},{"kind":"ServiceAccount","name":"s"}]})",
       {{"/roleRef/apiGroup", R"("rbac.authorization.k8s.io")"},
        {"/subjects/0/apiGroup", R"("rbac.authorization.k8s.io")"},
        {"/subjects/1/apiGroup", ""}}},
      {"cluster role binding", "/apis/rbac.authorization.k8s.io/v1/clusterrolebindings",
       R"({"apiVersion":"rbac.authorization.k8s.io/v1","kind":"ClusterRoleBinding","metadata":{"name":"x"},)"
       R"("roleRef":{"kind":"ClusterRole","name":"r"},"subjects":[{"kind":"Group","name":"g"}]})",
       {{"/roleRef/apiGroup", R"("rbac.authorization.k8s.io")"}, {"/subjects/0/apiGroup", R"("rbac.authorization.k8s.io")"}}},
      {"storage class", "/apis/storage.k8s.io/v1/storageclasses",
       R"({"apiVersion":"storage.k8s.io/v1","kind":"StorageClass","metadata":{"name":"x"},"provisioner":"example.com/p"})",
       {{"/reclaimPolicy", R"("Delete")"}, {"/volumeBindingMode", R"("Immediate")"}}},
      {"CSI driver", "/apis/storage.k8s.io/v1/csidrivers",
       R"({"apiVersion":"storage.k8s.io/v1","kind":"CSIDriver","metadata":{"name":"x"},"spec":{}})",
       {{"/spec",
         R"({"attachRequired":true,"podInfoOnMount":false,"storageCapacity":false,"fsGroupPolicy":"ReadWriteOnceWithFSType",)"
         R"("volumeLifecycleModes":["Persistent"],"requiresRepublish":false,"seLinuxMount":false})"}}},
      // The deprecated serviceAccount is written as serviceAccountName by the v1 conversion, which
      // reads it where the name is empty: in every pod spec, a template's too.
      {"pod's service account by its name", pods,
       pod(R"({"serviceAccountName":"builder","containers":[)" + std::string(container) + "]}"),
       {{"/spec/serviceAccountName", R"("builder")"}, {"/spec/serviceAccount", R"("builder")"}}},
      {"pod's service account by its alias", pods,
       pod(R"({"serviceAccount":"builder","containers":[)" + std::string(container) + "]}"),
       {{"/spec/serviceAccountName", R"("builder")"}, {"/spec/serviceAccount", R"("builder")"}}},
      {"pod's service account by both, the name first", pods,
       pod(R"({"serviceAccountName":"builder","serviceAccount":"other","containers":[)" + std::string(container) + "]}"),
       {{"/spec/serviceAccountName", R"("builder")"}, {"/spec/serviceAccount", R"("builder")"}}},
      {"template's service account by its alias", deployments,
       workload("apps/v1", "Deployment",
                "{" + selector + R"("template":)" + pod_template(R"("serviceAccount":"builder",)") + "}"),
       {{"/spec/template/spec/serviceAccountName", R"("builder")"},
        {"/spec/template/spec/serviceAccount", R"("builder")"}}},
  };
}

class DefaultsTest : public ::testing::Test {
 protected:
  // A fresh server for each test, so objects one test writes never reach another.
  void SetUp() override { server_ = ApiServer::start(); }

  // The object stored at `path`, parsed.
  json::value stored(const std::string& path) const {
    // get yields an empty result when nothing is stored at path.
    const auto text = server_->get(path);
    // An absent object becomes a null json::value, which has no field at any pointer and never
    // equals a write's answer object.
    return text ? json::parse(*text) : json::value();
  }

  // Owned by the fixture; tests reach the server through it directly and through request.
  std::unique_ptr<ApiServer> server_;
};

// Checks one Expect against a parsed object: an empty json means the pointer must find nothing,
// and anything else must be there with an equal value.
void expect_at(const json::value& object, const Expect& e) {
  // Labels failures with the pointer, nested inside the caller's own trace.
  SCOPED_TRACE(e.pointer);
  boost::system::error_code ec;
  // With an error_code, find_pointer reports a missing or malformed path as nullptr instead of
  // throwing.
  const json::value* found = object.find_pointer(e.pointer, ec);
  if (e.json.empty()) {
    // The streamed message is built only when the check fails, that is when found is not null, so
    // dereferencing it there prints the unexpected value.
    EXPECT_EQ(found, nullptr) << json::serialize(*found);
  } else {
    // ASSERT returns only from this helper, not from the caller's loop; the message prints the
    // whole object to show what was stored instead.
    ASSERT_NE(found, nullptr) << json::serialize(object);
    EXPECT_EQ(*found, json::parse(e.json));
  }
}

TEST_F(DefaultsTest, WritesStoreUpstreamsDefaults) {
  // Cases run one after another on one server, and each removes its object before the next begins.
  for (const Case& c : create_cases()) {
    SCOPED_TRACE(c.name);
    // Apply sends the JSON body under the apply-patch+yaml content type, which is accepted because
    // JSON is valid YAML.
    const Answer a = c.via == Via::Create
                         ? request(*server_, "POST", c.collection, c.body)
                         : request(*server_, "PATCH", c.collection, c.body, "application/apply-patch+yaml");
    // Both ways of writing expect 201 Created, so the apply case also checks that applying to a
    // missing object creates it.
    ASSERT_EQ(a.status, 201) << a.body;
    const json::value answer = json::parse(a.body);
    // Drops any query string and, for Create, appends the name. For example,
    // ".../deployments/x?fieldManager=tirzo" becomes ".../deployments/x", and ".../deployments"
    // becomes ".../deployments/x".
    const std::string path = c.collection.substr(0, c.collection.find('?')) + (c.via == Via::Create ? "/x" : "");
    const json::value kept = stored(path);
    // The write's answer must equal a later read, so the defaults appear in the response as well
    // as in storage.
    EXPECT_EQ(kept, answer);
    for (const Expect& e : c.expected) expect_at(kept, e);
    // Removing x lets the next case create the same name again; if removal fails, ASSERT stops the
    // loop, since later creates would conflict.
    ASSERT_TRUE(server_->remove(path));
  }
}

// A Service gets a cluster IP of the service range, kept by a write that leaves it out.
TEST_F(DefaultsTest, ServiceClusterIpIsAllocatedAndKept) {
  const Answer created = request(*server_, "POST", services, service(R"({"selector":{"app":"web"},"ports":[{"port":80}]})"));
  ASSERT_EQ(created.status, 201) << created.body;
  const json::value first = json::parse(created.body);
  const json::value& ip = first.at_pointer("/spec/clusterIP");
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Splits the address into four unsigned octets; fewer than four matches means it is not a dotted
  // IPv4 address.
  ASSERT_EQ(std::sscanf(std::string(ip.as_string()).c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4) << ip;
  EXPECT_EQ(a, 10u);
  EXPECT_TRUE(b >= 96 && b <= 111) << ip;
  // clusterIPs holds exactly one element, the same address as clusterIP.
  EXPECT_EQ(first.at_pointer("/spec/clusterIPs"), json::array{ip});

  // The replacing body gives neither clusterIP nor clusterIPs, so keeping them must come from the
  // stored object.
  json::value replaced = json::parse(service(R"({"selector":{"app":"other"},"ports":[{"port":80}]})"));
  // The PUT carries the resourceVersion from the create answer, which an update must match against
  // the stored object.
  replaced.at("metadata").as_object()["resourceVersion"] = first.at_pointer("/metadata/resourceVersion");
  const Answer updated = request(*server_, "PUT", services + "/x", json::serialize(replaced));
  ASSERT_EQ(updated.status, 200) << updated.body;
  const json::value second = json::parse(updated.body);
  EXPECT_EQ(second.at_pointer("/spec/clusterIP"), ip);
  EXPECT_EQ(second.at_pointer("/spec/clusterIPs"), json::array{ip});
  // Confirms the update itself took effect while the IP fields were carried over.
  EXPECT_EQ(second.at_pointer("/spec/selector"), json::parse(R"({"app":"other"})"));
}

// An update that leaves the node ports out keeps the stored ones, port by port name, and a
// LoadBalancer with the Local traffic policy keeps its health check node port (patchAllocatedValues).
TEST_F(DefaultsTest, ServiceNodePortsAreKept) {
  // Left open so each write can append its own ports and close the object.
  const std::string spec = R"({"type":"LoadBalancer","externalTrafficPolicy":"Local","selector":{"app":"web"},)";
  const Answer created = request(
      *server_, "POST", services,
      service(spec + R"("healthCheckNodePort":32000,"ports":[{"name":"http","port":80,"nodePort":30080},)"
                     R"({"name":"admin","port":9000,"nodePort":30900}]})"));
  ASSERT_EQ(created.status, 201) << created.body;
  // The new list reorders the ports, moves http from port 80 to 8080 and adds new without a
  // nodePort. Node ports are matched by name, so admin at index 0 keeps 30900, http at index 1
  // keeps 30080, and new gets none stored.
  const Answer updated = request(
      *server_, "PUT", services + "/x",
      service(spec + R"("ports":[{"name":"admin","port":9000},{"name":"http","port":8080},{"name":"new","port":7000}]})"));
  ASSERT_EQ(updated.status, 200) << updated.body;
  const json::value kept = stored(services + "/x");
  expect_at(kept, {"/spec/ports/0/nodePort", "30900"});
  expect_at(kept, {"/spec/ports/1/nodePort", "30080"});
  expect_at(kept, {"/spec/ports/2/nodePort", ""});
  expect_at(kept, {"/spec/healthCheckNodePort", "32000"});
  // A merge patch that sets healthCheckNodePort to null removes it from the patched object, yet
  // the stored value comes back.
  const Answer patched = request(*server_, "PATCH", services + "/x", R"({"spec":{"healthCheckNodePort":null}})",
                                 "application/merge-patch+json");
  ASSERT_EQ(patched.status, 200) << patched.body;
  expect_at(stored(services + "/x"), {"/spec/healthCheckNodePort", "32000"});
}

// A default comes back when a patch deletes its field, and a spec that differs from the stored one
// only by defaults is not a new generation.
TEST_F(DefaultsTest, DefaultsReturnAfterAPatchDeletesThem) {
  const std::string path = deployments + "/x";
  ASSERT_EQ(request(*server_, "POST", deployments,
                    workload("apps/v1", "Deployment",
                             "{" + selector + R"("revisionHistoryLimit":3,"template":)" + pod_template() + "}"))
                .status,
            201);
  struct Patch {
    const char* name;
    std::string content_type;
    std::string body;
    Expect expected;
  };
  // The patches run in this order against one Deployment, each seeing the previous result. The
  // third replaces the whole containers list, as a JSON merge patch does with arrays, so the ports
  // go away and the untagged image nginx gets imagePullPolicy Always.
  const Patch patches[] = {
      {"merge patch", "application/merge-patch+json", R"({"spec":{"revisionHistoryLimit":null}})",
       {"/spec/revisionHistoryLimit", "10"}},
      {"strategic merge patch", "application/strategic-merge-patch+json",
       R"({"spec":{"template":{"spec":{"dnsPolicy":null}}}})", {"/spec/template/spec/dnsPolicy", R"("ClusterFirst")"}},
      {"merge patch of a container", "application/merge-patch+json",
       R"({"spec":{"template":{"spec":{"containers":[{"name":"app","image":"nginx"}]}}}})",
       {"/spec/template/spec/containers/0",
        R"({"name":"app","image":"nginx","imagePullPolicy":"Always","terminationMessagePath":"/dev/termination-log","terminationMessagePolicy":"File"})"}},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    // Read again before each patch, since an earlier patch may have moved it.
    const std::int64_t generation = stored(path).at_pointer("/metadata/generation").as_int64();
    const Answer a = request(*server_, "PATCH", path, p.body, p.content_type);
    ASSERT_EQ(a.status, 200) << a.body;
    const json::value kept = stored(path);
    expect_at(kept, p.expected);
    // A new generation where the stored desired state changed (3 became 10; another image and no
    // ports); deleting a field that already held its default changes nothing.
    const bool changed = std::string_view(p.name) != "strategic merge patch";
    EXPECT_EQ(kept.at_pointer("/metadata/generation").as_int64(), generation + (changed ? 1 : 0));
  }
}

// stringData is written into data over keys of the same name, on every kind of write, and is
// neither stored nor answered.
TEST_F(DefaultsTest, SecretStringDataIsFoldedIntoData) {
  const std::string secrets = "/api/v1/namespaces/default/secrets";
  // The Secret holds two data keys; stringData overwrites one of them and adds a third.
  const std::string secret = R"({"apiVersion":"v1","kind":"Secret","metadata":{"name":"s"},"type":"Opaque",)"
                             R"("data":{"kept":"eA==","over":"eA=="},"stringData":{"over":"new","added":"p\u00e4ss"}})";
  // The data after the create: kept keeps its data value, over takes the value written for its
  // stringData, and added appears only through stringData.
  const std::string folded = R"({"kept":"eA==","over":"bmV3","added":"cMOkc3M="})";
  struct Write {
    const char* name;
    std::string method;
    std::string target;
    std::string content_type;
    std::string body;
    std::string data;
  };
  // The writes run in order on one Secret. A merge patch whose stringData replaces kept is
  // followed by a PUT of the original body, which restores kept. A forced apply then sets only
  // added, and kept and over keep their stored values.
  const Write writes[] = {
      {"create", "POST", secrets, "application/json", secret, folded},
      {"merge patch", "PATCH", secrets + "/s", "application/merge-patch+json", R"({"stringData":{"kept":"y"}})",
       R"({"kept":"eQ==","over":"bmV3","added":"cMOkc3M="})"},
      {"update", "PUT", secrets + "/s", "application/json", secret, folded},
      {"apply", "PATCH", secrets + "/s?fieldManager=tirzo&force=true", "application/apply-patch+yaml",
       R"({"apiVersion":"v1","kind":"Secret","metadata":{"name":"s"},"stringData":{"added":"z"}})",
       R"({"kept":"eA==","over":"bmV3","added":"eg=="})"},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    const Answer a = request(*server_, w.method, w.target, w.body, w.content_type);
    // The create answers 201 and the others 200, so one bound covers all four writes.
    ASSERT_LT(a.status, 300) << a.body;
    const json::value answer = json::parse(a.body);
    // The answer must already show the folded form, not only the stored object.
    EXPECT_FALSE(answer.as_object().contains("stringData")) << a.body;
    const json::value kept = stored(secrets + "/s");
    EXPECT_FALSE(kept.as_object().contains("stringData"));
    EXPECT_EQ(kept.at("data"), json::parse(w.data));
  }
}

// A custom resource gets the defaults its schema gives, at every depth, and nothing else.
TEST_F(DefaultsTest, CustomResourcesGetTheirSchemasDefaults) {
  // Reused as the schema of array items and of map values: size defaults to 3, and name has no
  // default.
  const std::string property = R"({"type":"object","properties":{"size":{"type":"integer","default":3},"name":{"type":"string"}}})";
  // The definition must exist before Widgets are posted to its path.
  server_->create(
      R"({"apiVersion":"apiextensions.k8s.io/v1","kind":"CustomResourceDefinition","metadata":{"name":"widgets.example.com"},)"
      R"("spec":{"group":"example.com","scope":"Namespaced","names":{"plural":"widgets","singular":"widget","kind":"Widget"},)"
      R"("versions":[{"name":"v1","served":true,"storage":true,"schema":{"openAPIV3Schema":{"type":"object","properties":{)"
      R"("spec":{"type":"object","properties":{"replicas":{"type":"integer","default":1},"mode":{"type":"string"},)"
      R"("policy":{"type":"object","default":{},"properties":{"retain":{"type":"boolean","default":true}}},)"
      R"("parts":{"type":"array","items":)" + property + R"(},"named":{"type":"object","additionalProperties":)" + property +
      R"(}}}}}}}]}})");
  const std::string widgets = "/apis/example.com/v1/namespaces/default/widgets";
  // Gives mode, two parts (one without size) and a map entry with no fields, and leaves out
  // replicas and policy.
  const Answer a = request(*server_, "POST", widgets,
                           R"({"apiVersion":"example.com/v1","kind":"Widget","metadata":{"name":"x"},)"
                           R"("spec":{"mode":"a","parts":[{"name":"p"},{"size":1}],"named":{"n":{}}}})");
  ASSERT_EQ(a.status, 201) << a.body;
  const json::value kept = stored(widgets + "/x");
  // replicas comes from its default. policy's default {} is then filled with retain true inside
  // it. The first part gains size 3 while the second keeps 1, and the map entry n gains size 3.
  // mode has no default and stays "a", and no name is added anywhere.
  for (const Expect& e : std::vector<Expect>{{"/spec/replicas", "1"},
                                             {"/spec/mode", R"("a")"},
                                             {"/spec/policy", R"({"retain":true})"},
                                             {"/spec/parts", R"([{"name":"p","size":3},{"size":1}])"},
                                             {"/spec/named", R"({"n":{"size":3}})"}}) {
    expect_at(kept, e);
  }
}

// The demo's objects are written as upstream stores them.
TEST(DefaultsSeedsTest, SampleClusterObjectsCarryTheDefaults) {
  test_api::ServerOptions options;
  // Starts the server with its sample objects already written, so the test reads what seeding
  // stored and writes nothing itself.
  options.sample_cluster = true;
  const auto server = ApiServer::start(options);
  struct Seeded {
    const char* collection;
    const char* pointer;
  };
  // The collection URLs name no namespace, so each lists its kind across all namespaces. "~1" is
  // the JSON pointer escape for '/', so the whole namespace label key is one segment.
  const Seeded seeded[] = {
      {"/api/v1/pods", "/spec/enableServiceLinks"},
      {"/api/v1/pods", "/spec/containers/0/terminationMessagePath"},
      {"/apis/apps/v1/deployments", "/spec/progressDeadlineSeconds"},
      {"/apis/apps/v1/statefulsets", "/spec/persistentVolumeClaimRetentionPolicy"},
      {"/apis/batch/v1/cronjobs", "/spec/successfulJobsHistoryLimit"},
      {"/api/v1/services", "/spec/sessionAffinity"},
      {"/api/v1/secrets", "/type"},
      {"/api/v1/persistentvolumeclaims", "/spec/volumeMode"},
      {"/api/v1/persistentvolumes", "/spec/volumeMode"},
      {"/api/v1/namespaces", "/metadata/labels/kubernetes.io~1metadata.name"},
      {"/apis/storage.k8s.io/v1/storageclasses", "/volumeBindingMode"},
      {"/apis/rbac.authorization.k8s.io/v1/rolebindings", "/roleRef/apiGroup"},
      {"/apis/networking.k8s.io/v1/networkpolicies", "/spec/policyTypes"},
  };
  for (const Seeded& s : seeded) {
    SCOPED_TRACE(std::string(s.collection) + s.pointer);
    const auto items = server->list(s.collection);
    // An empty list would let the inner loop pass with nothing checked, so each collection must
    // hold at least one sample object.
    ASSERT_FALSE(items.empty());
    for (const auto& item : items) {
      boost::system::error_code ec;
      // Only presence is checked, not the value, and every listed item must have the field.
      EXPECT_NE(json::parse(item).find_pointer(s.pointer, ec), nullptr) << item;
    }
  }
}

}  // namespace
}  // namespace api_server_test
