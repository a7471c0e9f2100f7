#include "api_server/sample_cluster.h"

#include <boost/json.hpp>
#include <fmt/format.h>

#include "api_server/api_server.h"
#include "api_server/ids.h"
#include "api_server/time_text.h"

namespace test_api {
namespace json = boost::json;
namespace {

using namespace std::chrono_literals;
using Duration = std::chrono::seconds;
constexpr Duration day = 24h;

const char* const sample_namespaces[] = {"default", "kube-system", "shop", "monitoring", "batch"};

std::string ago(Clock::duration d) { return rfc3339(Clock::now() - d); }

json::object meta(const std::string& ns, const std::string& name, json::object labels = {}, Clock::duration age = 12 * day,
                  json::array owners = {}) {
  json::object m{{"name", name}, {"uid", new_uid()}, {"creationTimestamp", ago(age)}};
  if (!ns.empty()) m["namespace"] = ns;
  if (!labels.empty()) m["labels"] = std::move(labels);
  if (!owners.empty()) m["ownerReferences"] = std::move(owners);
  return m;
}

json::object object(const char* api_version, const char* kind, json::object metadata) {
  return json::object{{"apiVersion", api_version}, {"kind", kind}, {"metadata", std::move(metadata)}};
}

std::string uid_of(const json::object& o) { return std::string(o.at("metadata").at("uid").as_string()); }

json::array owner(const json::object& o) {
  return json::array{json::object{{"apiVersion", o.at("apiVersion")},
                                  {"kind", o.at("kind")},
                                  {"name", o.at("metadata").at("name")},
                                  {"uid", uid_of(o)},
                                  {"controller", true},
                                  {"blockOwnerDeletion", true}}};
}

void put(ApiServer& server, const json::object& o) { server.upsert(json::serialize(o)); }

struct ContainerSeed {
  std::string name{};
  std::string image{};
  enum class State { Running, Waiting, Terminated } state = State::Running;
  std::string reason{};
  int exit_code = 0;
  int restarts = 0;
  std::string cpu = "5m";
  std::string memory = "32Mi";
};

struct PodSeed {
  std::string ns{};
  std::string name{};
  std::string node{};
  std::string ip{};
  json::object labels{};
  json::array owners{};
  Clock::duration age = 3 * day;
  std::vector<ContainerSeed> containers{};
  std::vector<ContainerSeed> init_containers{};
  std::string phase = "Running";
  std::string reason{};
  std::string message{};
};

json::object container_status(const ContainerSeed& c, const PodSeed& p) {
  json::object state;
  bool ready = false;
  switch (c.state) {
    case ContainerSeed::State::Running:
      state["running"] = json::object{{"startedAt", ago(p.age - 10s)}};
      ready = true;
      break;
    case ContainerSeed::State::Waiting:
      state["waiting"] = json::object{{"reason", c.reason},
                                      {"message", c.reason == "CrashLoopBackOff"
                                                      ? "back-off 5m0s restarting failed container=" + c.name
                                                      : std::string()}};
      break;
    case ContainerSeed::State::Terminated:
      state["terminated"] = json::object{{"exitCode", c.exit_code},
                                         {"reason", c.reason},
                                         {"startedAt", ago(p.age - 5s)},
                                         {"finishedAt", ago(p.age - 40s)},
                                         {"containerID", "containerd://" + std::string(64, 'c')}};
      break;
  }
  json::object status{{"name", c.name},
                      {"image", c.image},
                      {"imageID", "docker.io/library/" + c.image + "@sha256:" + std::string(64, 'a')},
                      {"containerID", "containerd://" + std::string(64, 'c')},
                      {"ready", ready},
                      {"started", c.state == ContainerSeed::State::Running},
                      {"restartCount", c.restarts},
                      {"state", std::move(state)}};
  if (c.restarts > 0) {
    status["lastState"] = json::object{{"terminated", json::object{{"exitCode", 1},
                                                                  {"reason", "Error"},
                                                                  {"startedAt", ago(6min)},
                                                                  {"finishedAt", ago(5min)},
                                                                  {"containerID", "containerd://" + std::string(64, 'd')}}}};
  }
  return status;
}

json::object container_spec(const ContainerSeed& c) {
  return json::object{
      {"name", c.name},
      {"image", c.image},
      {"imagePullPolicy", "IfNotPresent"},
      {"resources", json::object{{"requests", json::object{{"cpu", "100m"}, {"memory", "128Mi"}}},
                                 {"limits", json::object{{"memory", "256Mi"}}}}},
      {"terminationMessagePath", "/dev/termination-log"},
      {"terminationMessagePolicy", "File"}};
}

json::object pod(const PodSeed& p) {
  json::object o = object("v1", "Pod", meta(p.ns, p.name, p.labels, p.age, p.owners));
  json::array containers, init_containers, statuses, init_statuses;
  bool all_ready = true;
  for (const auto& c : p.containers) {
    containers.push_back(container_spec(c));
    statuses.push_back(container_status(c, p));
    all_ready = all_ready && c.state == ContainerSeed::State::Running;
  }
  for (const auto& c : p.init_containers) {
    init_containers.push_back(container_spec(c));
    init_statuses.push_back(container_status(c, p));
  }
  json::object spec{{"containers", std::move(containers)},
                    {"restartPolicy", p.owners.empty() || p.owners[0].at("kind") != "Job" ? "Always" : "Never"},
                    {"terminationGracePeriodSeconds", 30},
                    {"dnsPolicy", "ClusterFirst"},
                    {"serviceAccountName", "default"},
                    {"schedulerName", "default-scheduler"},
                    {"priority", 0}};
  if (!init_containers.empty()) spec["initContainers"] = std::move(init_containers);
  if (!p.node.empty()) spec["nodeName"] = p.node;
  o["spec"] = std::move(spec);

  const bool scheduled = !p.node.empty();
  const bool running = p.phase == "Running" && all_ready;
  auto condition = [&](const char* type, bool value, const char* reason = nullptr) {
    json::object c{{"type", type}, {"status", value ? "True" : "False"}, {"lastTransitionTime", ago(p.age - 15s)}};
    if (reason != nullptr) c["reason"] = reason;
    return c;
  };
  json::array conditions;
  if (scheduled) {
    conditions.push_back(condition("Initialized", true));
    conditions.push_back(condition("Ready", running, running ? nullptr : "ContainersNotReady"));
    conditions.push_back(condition("ContainersReady", running, running ? nullptr : "ContainersNotReady"));
    conditions.push_back(condition("PodScheduled", true));
  } else {
    json::object c = condition("PodScheduled", false, "Unschedulable");
    c["message"] = p.message;
    conditions.push_back(std::move(c));
  }
  json::object status{{"phase", p.phase}, {"conditions", std::move(conditions)}, {"qosClass", "Burstable"}};
  if (scheduled) {
    status["hostIP"] = "10.0.0." + std::to_string(p.node.back() - '0' + 10);
    status["startTime"] = ago(p.age - 5s);
    // An evicted pod's containers are gone; what remains is the eviction's reason.
    if (!statuses.empty() && p.reason != "Evicted") status["containerStatuses"] = std::move(statuses);
    if (!init_statuses.empty()) status["initContainerStatuses"] = std::move(init_statuses);
  }
  if (!p.ip.empty()) {
    status["podIP"] = p.ip;
    status["podIPs"] = json::array{json::object{{"ip", p.ip}}};
  }
  if (!p.reason.empty()) status["reason"] = p.reason;
  if (!p.message.empty() && scheduled) status["message"] = p.message;
  o["status"] = std::move(status);
  return o;
}

json::object pod_metrics(const PodSeed& p) {
  json::array containers;
  for (const auto& c : p.containers) {
    containers.push_back(
        json::object{{"name", c.name}, {"usage", json::object{{"cpu", c.cpu}, {"memory", c.memory}}}});
  }
  json::object m{{"name", p.name}, {"namespace", p.ns}, {"creationTimestamp", ago(0s)}};
  if (!p.labels.empty()) m["labels"] = p.labels;
  return json::object{{"kind", "PodMetrics"},
                      {"apiVersion", "metrics.k8s.io/v1beta1"},
                      {"metadata", std::move(m)},
                      {"timestamp", ago(5s)},
                      {"window", "15.011s"},
                      {"containers", std::move(containers)}};
}

void seed_logs(ApiServer& server, const PodSeed& p) {
  const auto start = Clock::now() - 10min;
  for (const auto& c : p.containers) {
    if (c.state == ContainerSeed::State::Waiting && c.reason != "CrashLoopBackOff") continue;
    for (int i = 0; i < 40; ++i) {
      std::string line;
      if (c.reason == "CrashLoopBackOff") {
        line = i < 39 ? fmt::format("starting {} (attempt {})", c.name, i / 8 + 1)
                      : "panic: cannot connect to redis at cart-redis:6379: connection refused";
      } else if (c.image.starts_with("nginx")) {
        line = fmt::format("10.244.1.{} - - \"GET /products/{} HTTP/1.1\" 200 {} \"-\" \"Mozilla/5.0\"", 10 + i % 7,
                           100 + i, 512 + 37 * i);
      } else {
        line = fmt::format("level=info msg=\"{} handled request\" id={} duration={}ms", c.name, 1000 + i, 3 + i % 11);
      }
      server.append_log(p.ns, p.name, c.name, line, start + std::chrono::seconds(15 * i));
    }
  }
}

void add_pod(ApiServer& server, const PodSeed& p) {
  put(server, pod(p));
  if (p.phase == "Running" && !p.node.empty()) put(server, pod_metrics(p));
  if (!p.node.empty()) seed_logs(server, p);
}

json::object labels(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  json::object out;
  for (const auto& [k, v] : pairs) out[k] = v;
  return out;
}

json::object pod_template(const json::object& match, const std::vector<ContainerSeed>& containers) {
  json::array specs;
  for (const auto& c : containers) specs.push_back(container_spec(c));
  return json::object{{"metadata", json::object{{"labels", match}}}, {"spec", json::object{{"containers", specs}}}};
}

// A deployment with its replica set and the pods given.
void add_deployment(ApiServer& server, const std::string& ns, const std::string& name, int replicas,
                    const std::vector<ContainerSeed>& containers, std::vector<PodSeed> pods, int ready) {
  const json::object match = labels({{"app", name.c_str()}});
  json::object d = object("apps/v1", "Deployment", meta(ns, name, match, 12 * day));
  d["metadata"].as_object()["annotations"] = json::object{{"deployment.kubernetes.io/revision", "2"}};
  d["spec"] = json::object{{"replicas", replicas},
                           {"selector", json::object{{"matchLabels", match}}},
                           {"strategy", json::object{{"type", "RollingUpdate"}}},
                           {"template", pod_template(match, containers)}};
  d["status"] = json::object{{"observedGeneration", 1},
                             {"replicas", replicas},
                             {"updatedReplicas", replicas},
                             {"readyReplicas", ready},
                             {"availableReplicas", ready},
                             {"conditions", json::array{json::object{{"type", "Available"},
                                                                     {"status", ready > 0 ? "True" : "False"},
                                                                     {"reason", "MinimumReplicasAvailable"}}}}};
  put(server, d);
  const std::string hash = "7d9f8c6b5";
  json::object rs_labels = match;
  rs_labels["pod-template-hash"] = hash;
  json::object rs = object("apps/v1", "ReplicaSet", meta(ns, name + "-" + hash, rs_labels, 3 * day, owner(d)));
  rs["spec"] = json::object{{"replicas", replicas},
                            {"selector", json::object{{"matchLabels", rs_labels}}},
                            {"template", pod_template(rs_labels, containers)}};
  rs["status"] = json::object{{"replicas", replicas}, {"readyReplicas", ready}, {"availableReplicas", ready},
                              {"fullyLabeledReplicas", replicas}, {"observedGeneration", 1}};
  put(server, rs);
  json::object old_rs = object("apps/v1", "ReplicaSet", meta(ns, name + "-5c4b3a291", rs_labels, 12 * day, owner(d)));
  old_rs["metadata"].as_object()["labels"].as_object()["pod-template-hash"] = "5c4b3a291";
  old_rs["spec"] = json::object{{"replicas", 0}, {"selector", json::object{{"matchLabels", match}}},
                                {"template", pod_template(match, containers)}};
  old_rs["status"] = json::object{{"replicas", 0}, {"observedGeneration", 2}};
  put(server, old_rs);
  for (auto& p : pods) {
    p.ns = ns;
    p.labels = rs_labels;
    p.owners = owner(rs);
    add_pod(server, p);
  }
}

void add_node(ApiServer& server, const std::string& name, bool ready, bool cordoned, bool control_plane) {
  json::object node_labels = labels({{"kubernetes.io/hostname", name.c_str()},
                                     {"kubernetes.io/os", "linux"},
                                     {"kubernetes.io/arch", "amd64"},
                                     {"topology.kubernetes.io/zone", "zone-a"}});
  if (control_plane) node_labels["node-role.kubernetes.io/control-plane"] = "";
  json::object n = object("v1", "Node", meta("", name, node_labels, 40 * day));
  json::object spec{{"podCIDR", "10.244." + std::string(1, name.back()) + ".0/24"}};
  json::array taints;
  if (control_plane) taints.push_back(json::object{{"key", "node-role.kubernetes.io/control-plane"}, {"effect", "NoSchedule"}});
  if (cordoned) {
    spec["unschedulable"] = true;
    taints.push_back(json::object{{"key", "node.kubernetes.io/unschedulable"}, {"effect", "NoSchedule"}, {"timeAdded", ago(2h)}});
  }
  if (!ready) {
    taints.push_back(json::object{{"key", "node.kubernetes.io/unreachable"}, {"effect", "NoExecute"}, {"timeAdded", ago(25min)}});
  }
  if (!taints.empty()) spec["taints"] = std::move(taints);
  n["spec"] = std::move(spec);
  json::array conditions;
  for (const char* type : {"MemoryPressure", "DiskPressure", "PIDPressure"}) {
    conditions.push_back(json::object{{"type", type}, {"status", ready ? "False" : "Unknown"},
                                      {"lastHeartbeatTime", ago(ready ? 20s : 25min)}, {"lastTransitionTime", ago(40 * day)},
                                      {"reason", ready ? "KubeletHasSufficientMemory" : "NodeStatusUnknown"}});
  }
  conditions.push_back(json::object{{"type", "Ready"}, {"status", ready ? "True" : "Unknown"},
                                    {"lastHeartbeatTime", ago(ready ? 20s : 25min)},
                                    {"lastTransitionTime", ago(ready ? 40 * day : 24min)},
                                    {"reason", ready ? "KubeletReady" : "NodeStatusUnknown"},
                                    {"message", ready ? "kubelet is posting ready status" : "Kubelet stopped posting node status."}});
  const json::object capacity{{"cpu", "4"}, {"memory", "16363908Ki"}, {"pods", "110"}, {"ephemeral-storage", "102626232Ki"}};
  const json::object allocatable{{"cpu", "3800m"}, {"memory", "15213956Ki"}, {"pods", "110"}, {"ephemeral-storage", "94580335255"}};
  n["status"] = json::object{
      {"capacity", capacity},
      {"allocatable", allocatable},
      {"conditions", std::move(conditions)},
      {"addresses", json::array{json::object{{"type", "InternalIP"}, {"address", "10.0.0." + std::to_string(name.back() - '0' + 10)}},
                                json::object{{"type", "Hostname"}, {"address", name}}}},
      {"nodeInfo", json::object{{"kubeletVersion", "v1.33.1"}, {"kubeProxyVersion", "v1.33.1"},
                                {"osImage", "Debian GNU/Linux 12 (bookworm)"}, {"kernelVersion", "6.1.0-28-amd64"},
                                {"containerRuntimeVersion", "containerd://1.7.24"}, {"operatingSystem", "linux"},
                                {"architecture", "amd64"}}}};
  put(server, n);
  if (ready) {
    put(server, json::object{{"kind", "NodeMetrics"},
                             {"apiVersion", "metrics.k8s.io/v1beta1"},
                             {"metadata", json::object{{"name", name}, {"creationTimestamp", ago(0s)}, {"labels", node_labels}}},
                             {"timestamp", ago(5s)},
                             {"window", "20.029s"},
                             {"usage", json::object{{"cpu", control_plane ? "612m" : "1270m"},
                                                    {"memory", control_plane ? "3921556Ki" : "9127420Ki"}}}});
  }
}

void add_namespace(ApiServer& server, const char* name, Clock::duration age) {
  json::object ns = object("v1", "Namespace", meta("", name, labels({{"kubernetes.io/metadata.name", name}}), age));
  ns["spec"] = json::object{{"finalizers", json::array{"kubernetes"}}};
  ns["status"] = json::object{{"phase", "Active"}};
  put(server, ns);
}

void add_service(ApiServer& server, const std::string& ns, const std::string& name, const char* type,
                 const std::string& cluster_ip, int port, int target_port, const std::vector<std::pair<std::string, std::string>>& endpoints) {
  const json::object selector = labels({{"app", name.c_str()}});
  json::object s = object("v1", "Service", meta(ns, name, selector, 12 * day));
  json::object spec{{"type", type},
                    {"clusterIP", cluster_ip},
                    {"clusterIPs", json::array{cluster_ip}},
                    {"selector", selector},
                    {"ports", json::array{json::object{{"name", "http"}, {"protocol", "TCP"}, {"port", port}, {"targetPort", target_port}}}},
                    {"sessionAffinity", "None"}};
  if (std::string_view(type) == "LoadBalancer") spec["ports"].as_array()[0].as_object()["nodePort"] = 31080;
  s["spec"] = std::move(spec);
  s["status"] = std::string_view(type) == "LoadBalancer"
                    ? json::object{{"loadBalancer", json::object{{"ingress", json::array{json::object{{"ip", "203.0.113.10"}}}}}}}
                    : json::object{{"loadBalancer", json::object()}};
  put(server, s);
  json::array addresses, slice_endpoints;
  for (const auto& [ip, pod_name] : endpoints) {
    const json::object target{{"kind", "Pod"}, {"namespace", ns}, {"name", pod_name}};
    addresses.push_back(json::object{{"ip", ip}, {"targetRef", target}});
    slice_endpoints.push_back(json::object{{"addresses", json::array{ip}}, {"conditions", json::object{{"ready", true}}},
                                           {"targetRef", target}});
  }
  json::object ep = object("v1", "Endpoints", meta(ns, name, selector, 12 * day));
  json::object subset{{"ports", json::array{json::object{{"name", "http"}, {"port", target_port}, {"protocol", "TCP"}}}}};
  if (!addresses.empty()) subset["addresses"] = addresses;
  ep["subsets"] = json::array{subset};
  put(server, ep);
  json::object slice_labels = selector;
  slice_labels["kubernetes.io/service-name"] = name;
  json::object slice = object("discovery.k8s.io/v1", "EndpointSlice", meta(ns, name + "-x7k2p", slice_labels, 12 * day, owner(s)));
  slice["addressType"] = "IPv4";
  slice["endpoints"] = std::move(slice_endpoints);
  slice["ports"] = json::array{json::object{{"name", "http"}, {"port", target_port}, {"protocol", "TCP"}}};
  put(server, slice);
}

void add_event(ApiServer& server, const std::string& ns, const std::string& kind, const std::string& name,
               const char* type, const char* reason, const std::string& message, int count, Clock::duration last) {
  json::object e = object("v1", "Event", meta(ns, name + "." + random_suffix(16), {}, last));
  e["involvedObject"] = json::object{{"kind", kind}, {"namespace", ns}, {"name", name},
                                     {"apiVersion", kind == "Pod" || kind == "Node" ? "v1" : "apps/v1"}};
  // A recorder's reference to a cluster-scoped object names no namespace (client-go's
  // reference.GetReference), and the event is stored in "default".
  if (kind == "Node") e["involvedObject"].as_object().erase("namespace");
  e["reason"] = reason;
  e["message"] = message;
  e["type"] = type;
  e["count"] = count;
  e["firstTimestamp"] = ago(last + std::chrono::minutes(count));
  e["lastTimestamp"] = ago(last);
  e["source"] = json::object{{"component", kind == "Node" ? "node-controller" : "kubelet"}};
  e["reportingComponent"] = kind == "Node" ? "node-controller" : "kubelet";
  if (kind == "Node") e["metadata"].as_object()["namespace"] = "default";
  put(server, e);
}

void add_simple(ApiServer& server, const char* api_version, const char* kind, const std::string& ns, const std::string& name,
                json::object fields, Clock::duration age = 12 * day) {
  json::object o = object(api_version, kind, meta(ns, name, {}, age));
  for (auto& [k, v] : fields) o[k] = std::move(v);
  put(server, o);
}

void seed_workloads(ApiServer& server) {
  using S = ContainerSeed::State;
  add_deployment(server, "kube-system", "coredns", 2, {{"coredns", "coredns/coredns:1.11.3"}},
                 {{.name = "coredns-7d9f8c6b5-4xk2m", .node = "node-1", .ip = "10.244.1.2", .age = 40 * day,
                   .containers = {{"coredns", "coredns/coredns:1.11.3", S::Running, "", 0, 0, "3m", "18Mi"}}},
                  {.name = "coredns-7d9f8c6b5-9plqz", .node = "node-2", .ip = "10.244.2.2", .age = 40 * day,
                   .containers = {{"coredns", "coredns/coredns:1.11.3", S::Running, "", 0, 0, "2m", "17Mi"}}}},
                 2);
  for (const char* component : {"etcd", "kube-apiserver", "kube-scheduler"}) {
    add_pod(server, {.ns = "kube-system", .name = std::string(component) + "-node-1", .node = "node-1", .ip = "10.0.0.11",
                     .labels = labels({{"component", component}, {"tier", "control-plane"}}), .age = 40 * day,
                     .containers = {{component, std::string("registry.k8s.io/") + component + ":v1.33.1", S::Running, "", 0, 0, "41m", "180Mi"}}});
  }
  add_deployment(server, "shop", "frontend", 3,
                 {{"nginx", "nginx:1.27"}, {"log-shipper", "fluent/fluent-bit:3.1"}},
                 {{.name = "frontend-7d9f8c6b5-2wvxn", .node = "node-1", .ip = "10.244.1.14",
                   .containers = {{"nginx", "nginx:1.27", S::Running, "", 0, 0, "12m", "41Mi"},
                                  {"log-shipper", "fluent/fluent-bit:3.1", S::Running, "", 0, 0, "2m", "12Mi"}}},
                  {.name = "frontend-7d9f8c6b5-k8s4d", .node = "node-2", .ip = "10.244.2.17",
                   .containers = {{"nginx", "nginx:1.27", S::Running, "", 0, 0, "9m", "39Mi"},
                                  {"log-shipper", "fluent/fluent-bit:3.1", S::Running, "", 0, 0, "1m", "11Mi"}}},
                  {.name = "frontend-7d9f8c6b5-qm7rt", .node = "node-2", .ip = "10.244.2.18",
                   .containers = {{"nginx", "nginx:1.27", S::Running, "", 0, 0, "15m", "44Mi"},
                                  {"log-shipper", "fluent/fluent-bit:3.1", S::Running, "", 0, 0, "2m", "12Mi"}}}},
                 3);
  add_deployment(server, "shop", "cart", 2, {{"cart", "ghcr.io/example/cart:2.4.1"}},
                 {{.name = "cart-7d9f8c6b5-h2j9c", .node = "node-2", .ip = "10.244.2.21",
                   .containers = {{"cart", "ghcr.io/example/cart:2.4.1", S::Running, "", 0, 0, "23m", "96Mi"}}},
                  {.name = "cart-7d9f8c6b5-x5v8l", .node = "node-1", .ip = "10.244.1.22",
                   .containers = {{"cart", "ghcr.io/example/cart:2.4.1", S::Waiting, "CrashLoopBackOff", 0, 14}}}},
                 1);
  add_deployment(server, "shop", "payments", 1, {{"payments", "ghcr.io/example/payments:1.9.0"}},
                 {{.name = "payments-7d9f8c6b5-r6tzw", .age = 20min, .containers = {{"payments", "ghcr.io/example/payments:1.9.0", S::Waiting, "ContainerCreating"}},
                   .phase = "Pending", .message = "0/4 nodes are available: 1 node(s) had untolerated taint {node-role.kubernetes.io/control-plane: }, 1 node(s) were unschedulable, 1 node(s) had untolerated taint {node.kubernetes.io/unreachable: }, 1 Insufficient memory."}},
                 0);

  // A stateful set with its volume claims and volumes.
  const json::object db_labels = labels({{"app", "db"}});
  json::object sts = object("apps/v1", "StatefulSet", meta("shop", "db", db_labels, 12 * day));
  sts["spec"] = json::object{{"replicas", 2}, {"serviceName", "db"}, {"selector", json::object{{"matchLabels", db_labels}}},
                             {"template", pod_template(db_labels, {{"postgres", "postgres:16.4"}})},
                             {"volumeClaimTemplates", json::array{json::object{{"metadata", json::object{{"name", "data"}}},
                                                                               {"spec", json::object{{"accessModes", json::array{"ReadWriteOnce"}},
                                                                                                     {"resources", json::object{{"requests", json::object{{"storage", "10Gi"}}}}}}}}}}};
  sts["status"] = json::object{{"replicas", 2}, {"readyReplicas", 2}, {"currentReplicas", 2}, {"updatedReplicas", 2},
                               {"availableReplicas", 2}, {"observedGeneration", 1}};
  put(server, sts);
  for (int i = 0; i < 2; ++i) {
    const std::string name = "db-" + std::to_string(i);
    add_pod(server, {.ns = "shop", .name = name, .node = i == 0 ? "node-1" : "node-2", .ip = "10.244." + std::to_string(i + 1) + ".30",
                     .labels = labels({{"app", "db"}, {"statefulset.kubernetes.io/pod-name", name.c_str()}}), .owners = owner(sts),
                     .age = 12 * day, .containers = {{"postgres", "postgres:16.4", S::Running, "", 0, 0, "35m", "412Mi"}}});
    json::object pv = object("v1", "PersistentVolume", meta("", "pvc-" + new_uid(), {}, 12 * day));
    const std::string pv_name(pv["metadata"].at("name").as_string());
    pv["spec"] = json::object{{"capacity", json::object{{"storage", "10Gi"}}}, {"accessModes", json::array{"ReadWriteOnce"}},
                              {"persistentVolumeReclaimPolicy", "Delete"}, {"storageClassName", "standard"},
                              {"claimRef", json::object{{"kind", "PersistentVolumeClaim"}, {"namespace", "shop"}, {"name", "data-" + name}}},
                              {"csi", json::object{{"driver", "pd.csi.storage.gke.io"}, {"volumeHandle", "vol-" + name}}}};
    pv["status"] = json::object{{"phase", "Bound"}};
    put(server, pv);
    json::object pvc = object("v1", "PersistentVolumeClaim", meta("shop", "data-" + name, db_labels, 12 * day));
    pvc["spec"] = json::object{{"accessModes", json::array{"ReadWriteOnce"}}, {"storageClassName", "standard"}, {"volumeName", pv_name},
                               {"resources", json::object{{"requests", json::object{{"storage", "10Gi"}}}}}};
    pvc["status"] = json::object{{"phase", "Bound"}, {"capacity", json::object{{"storage", "10Gi"}}},
                                 {"accessModes", json::array{"ReadWriteOnce"}}};
    put(server, pvc);
  }
  json::object released = object("v1", "PersistentVolume", meta("", "pv-archive", {}, 30 * day));
  released["spec"] = json::object{{"capacity", json::object{{"storage", "50Gi"}}}, {"accessModes", json::array{"ReadWriteOnce"}},
                                  {"persistentVolumeReclaimPolicy", "Retain"}, {"storageClassName", "standard"},
                                  {"hostPath", json::object{{"path", "/srv/archive"}}}};
  released["status"] = json::object{{"phase", "Released"}};
  put(server, released);
  json::object pending_claim = object("v1", "PersistentVolumeClaim", meta("shop", "uploads", {}, 20min));
  pending_claim["spec"] = json::object{{"accessModes", json::array{"ReadWriteMany"}}, {"storageClassName", "fast"},
                                       {"resources", json::object{{"requests", json::object{{"storage", "100Gi"}}}}}};
  pending_claim["status"] = json::object{{"phase", "Pending"}};
  put(server, pending_claim);

  // A daemon set on the schedulable nodes, and a monitoring stack with an init container.
  const json::object exporter_labels = labels({{"app", "node-exporter"}});
  json::object ds = object("apps/v1", "DaemonSet", meta("monitoring", "node-exporter", exporter_labels, 30 * day));
  ds["spec"] = json::object{{"selector", json::object{{"matchLabels", exporter_labels}}},
                            {"template", pod_template(exporter_labels, {{"node-exporter", "prom/node-exporter:v1.8.2"}})}};
  ds["status"] = json::object{{"desiredNumberScheduled", 4}, {"currentNumberScheduled", 4}, {"numberReady", 3},
                              {"numberAvailable", 3}, {"updatedNumberScheduled", 4}, {"numberMisscheduled", 0},
                              {"numberUnavailable", 1}, {"observedGeneration", 1}};
  put(server, ds);
  const char* exporter_pods[] = {"node-exporter-5kq8w", "node-exporter-b7xj2", "node-exporter-m4zt9", "node-exporter-w2c6n"};
  for (int i = 0; i < 4; ++i) {
    PodSeed p{.ns = "monitoring", .name = exporter_pods[i], .node = "node-" + std::to_string(i + 1),
              .ip = "10.0.0." + std::to_string(i + 11), .labels = exporter_labels, .owners = owner(ds), .age = 30 * day,
              .containers = {{"node-exporter", "prom/node-exporter:v1.8.2", S::Running, "", 0, 0, "4m", "21Mi"}}};
    if (i == 3) {
      p.containers[0].state = S::Running;
      p.reason = "NodeLost";
    }
    add_pod(server, p);
  }
  add_deployment(server, "monitoring", "prometheus", 1, {{"prometheus", "prom/prometheus:v2.54.1"}},
                 {{.name = "prometheus-7d9f8c6b5-tq2vk", .node = "node-3", .ip = "10.244.3.5", .age = 5 * day,
                   .containers = {{"prometheus", "prom/prometheus:v2.54.1", S::Running, "", 0, 0, "188m", "1102Mi"}},
                   .init_containers = {{"init-chown-data", "busybox:1.36", S::Terminated, "Completed", 0}}},
                  {.name = "prometheus-7d9f8c6b5-zr4lx", .node = "node-2", .age = 2 * day,
                   .containers = {{"prometheus", "prom/prometheus:v2.54.1", S::Terminated, "Error", 137}},
                   .phase = "Failed", .reason = "Evicted",
                   .message = "The node was low on resource: memory. Threshold quantity: 100Mi, available: 91Mi."}},
                 1);
  add_pod(server, {.ns = "default", .name = "debug-shell", .node = "node-2", .ip = "10.244.2.40", .labels = labels({{"run", "debug-shell"}}),
                   .age = 25min, .containers = {{"shell", "busybox:1.36", S::Running, "", 0, 0, "0", "1Mi"}},
                   .init_containers = {{"wait-for-db", "busybox:1.36", S::Terminated, "Completed", 0}}});
  add_pod(server, {.ns = "default", .name = "migrate-schema", .node = "node-1", .ip = "10.244.1.41", .labels = labels({{"run", "migrate-schema"}}),
                   .age = 3min, .containers = {{"migrate", "ghcr.io/example/migrate:0.3", S::Waiting, "PodInitializing"}},
                   .init_containers = {{"fetch-migrations", "busybox:1.36", S::Running}}, .phase = "Pending"});
  // A sidecar whose image cannot be pulled beside a container that runs.
  add_pod(server, {.ns = "shop", .name = "search", .node = "node-2", .ip = "10.244.2.42", .labels = labels({{"run", "search"}}),
                   .age = 40min, .containers = {{"search", "ghcr.io/example/search:3.0", S::Running, "", 0, 0, "31m", "210Mi"},
                                                {"envoy", "envoyproxy/envoy:v1.31-typo", S::Waiting, "ImagePullBackOff"}},
                   .phase = "Pending"});

  // Jobs and a cron job.
  const json::object report_labels = labels({{"app", "nightly-report"}});
  json::object cj = object("batch/v1", "CronJob", meta("batch", "nightly-report", report_labels, 30 * day));
  cj["spec"] = json::object{{"schedule", "0 2 * * *"}, {"suspend", false}, {"concurrencyPolicy", "Forbid"},
                            {"successfulJobsHistoryLimit", 3}, {"failedJobsHistoryLimit", 1},
                            {"jobTemplate", json::object{{"spec", json::object{{"backoffLimit", 2}, {"template",
                                json::object{{"spec", json::object{{"restartPolicy", "Never"}, {"containers",
                                    json::array{container_spec({"report", "ghcr.io/example/report:1.2"})}}}}}}}}}}};
  cj["status"] = json::object{{"lastScheduleTime", ago(12h)}, {"lastSuccessfulTime", ago(11h + 50min)}};
  put(server, cj);
  json::object cleanup = object("batch/v1", "CronJob", meta("batch", "cache-cleanup", {}, 30 * day));
  cleanup["spec"] = json::object{{"schedule", "*/30 * * * *"}, {"suspend", true},
                                 {"jobTemplate", json::object{{"spec", json::object{{"template",
                                     json::object{{"spec", json::object{{"restartPolicy", "OnFailure"}, {"containers",
                                         json::array{container_spec({"cleanup", "busybox:1.36"})}}}}}}}}}}};
  cleanup["status"] = json::object();
  put(server, cleanup);
  struct JobSeed {
    const char* name;
    bool done;
    bool failed;
    Clock::duration age;
  } jobs[] = {{"nightly-report-29012345", true, false, 12h}, {"nightly-report-29013785", false, false, 4min},
              {"import-catalog", false, true, 2h}};
  for (const auto& j : jobs) {
    const bool from_cron = std::string_view(j.name).starts_with("nightly");
    json::object job_labels = from_cron ? report_labels : labels({{"app", "import-catalog"}});
    json::object job = object("batch/v1", "Job", meta("batch", j.name, job_labels, j.age, from_cron ? owner(cj) : json::array{}));
    job["spec"] = json::object{{"completions", 1}, {"parallelism", 1}, {"backoffLimit", 2},
                               {"template", pod_template(job_labels, {{"report", "ghcr.io/example/report:1.2"}})}};
    json::object status{{"startTime", ago(j.age)}};
    if (j.done) {
      status["succeeded"] = 1;
      status["completionTime"] = ago(j.age - 3min);
      status["conditions"] = json::array{json::object{{"type", "Complete"}, {"status", "True"}}};
    } else if (j.failed) {
      status["failed"] = 3;
      status["conditions"] = json::array{json::object{{"type", "Failed"}, {"status", "True"}, {"reason", "BackoffLimitExceeded"},
                                                      {"message", "Job has reached the specified backoff limit"}}};
    } else {
      status["active"] = 1;
    }
    job["status"] = std::move(status);
    put(server, job);
    PodSeed p{.ns = "batch", .name = std::string(j.name) + "-" + random_suffix(5), .node = "node-2",
              .ip = "10.244.2." + std::to_string(50 + (&j - jobs)), .labels = job_labels, .owners = owner(job), .age = j.age,
              .containers = {{"report", "ghcr.io/example/report:1.2", S::Running, "", 0, 0, "250m", "180Mi"}}};
    if (j.done) {
      p.containers[0] = {"report", "ghcr.io/example/report:1.2", S::Terminated, "Completed", 0};
      p.phase = "Succeeded";
    } else if (j.failed) {
      p.containers[0] = {"report", "ghcr.io/example/report:1.2", S::Terminated, "Error", 2};
      p.phase = "Failed";
    }
    add_pod(server, p);
  }
}

void seed_configuration(ApiServer& server) {
  add_service(server, "default", "kubernetes", "ClusterIP", "10.96.0.1", 443, 6443, {{"10.0.0.11", "kube-apiserver-node-1"}});
  add_service(server, "kube-system", "kube-dns", "ClusterIP", "10.96.0.10", 53, 53,
              {{"10.244.1.2", "coredns-7d9f8c6b5-4xk2m"}, {"10.244.2.2", "coredns-7d9f8c6b5-9plqz"}});
  add_service(server, "shop", "frontend", "LoadBalancer", "10.96.14.7", 80, 80,
              {{"10.244.1.14", "frontend-7d9f8c6b5-2wvxn"}, {"10.244.2.17", "frontend-7d9f8c6b5-k8s4d"}, {"10.244.2.18", "frontend-7d9f8c6b5-qm7rt"}});
  add_service(server, "shop", "cart", "ClusterIP", "10.96.20.31", 8080, 8080, {{"10.244.2.21", "cart-7d9f8c6b5-h2j9c"}});
  add_service(server, "shop", "db", "ClusterIP", "None", 5432, 5432, {{"10.244.1.30", "db-0"}, {"10.244.2.30", "db-1"}});

  add_simple(server, "networking.k8s.io/v1", "IngressClass", "", "nginx",
             {{"spec", json::object{{"controller", "k8s.io/ingress-nginx"}}}});
  json::object ingress = object("networking.k8s.io/v1", "Ingress", meta("shop", "shop", {}, 12 * day));
  ingress["spec"] = json::object{
      {"ingressClassName", "nginx"},
      {"tls", json::array{json::object{{"hosts", json::array{"shop.example.com"}}, {"secretName", "shop-tls"}}}},
      {"rules", json::array{json::object{{"host", "shop.example.com"}, {"http", json::object{{"paths", json::array{
          json::object{{"path", "/"}, {"pathType", "Prefix"}, {"backend", json::object{{"service", json::object{{"name", "frontend"}, {"port", json::object{{"number", 80}}}}}}}},
          json::object{{"path", "/api/cart"}, {"pathType", "Prefix"}, {"backend", json::object{{"service", json::object{{"name", "cart"}, {"port", json::object{{"number", 8080}}}}}}}}}}}}}}}};
  ingress["status"] = json::object{{"loadBalancer", json::object{{"ingress", json::array{json::object{{"ip", "203.0.113.20"}}}}}}};
  put(server, ingress);

  add_simple(server, "v1", "ConfigMap", "shop", "frontend-config",
             {{"data", json::object{{"nginx.conf", "server {\n  listen 80;\n  location / { root /usr/share/nginx/html; }\n}\n"},
                                    {"FEATURE_FLAGS", "checkout-v2,recommendations"}}}});
  add_simple(server, "v1", "ConfigMap", "kube-system", "coredns",
             {{"data", json::object{{"Corefile", ".:53 {\n    errors\n    health\n    kubernetes cluster.local in-addr.arpa ip6.arpa\n    forward . /etc/resolv.conf\n    cache 30\n}\n"}}}}, 40 * day);
  add_simple(server, "v1", "ConfigMap", "default", "kube-root-ca.crt",
             {{"data", json::object{{"ca.crt", "-----BEGIN CERTIFICATE-----\nMIIBdemo\n-----END CERTIFICATE-----\n"}}}}, 40 * day);
  add_simple(server, "v1", "Secret", "shop", "db-credentials",
             {{"type", "Opaque"}, {"data", json::object{{"username", base64_encode("shop")}, {"password", base64_encode("not-a-real-password")}}}});
  add_simple(server, "v1", "Secret", "shop", "shop-tls",
             {{"type", "kubernetes.io/tls"}, {"data", json::object{{"tls.crt", base64_encode("demo certificate")}, {"tls.key", base64_encode("demo key")}}}});
  for (const char* ns : sample_namespaces) add_simple(server, "v1", "ServiceAccount", ns, "default", {}, 40 * day);
  add_simple(server, "v1", "ServiceAccount", "monitoring", "prometheus", {});

  add_simple(server, "storage.k8s.io/v1", "StorageClass", "", "standard",
             {{"provisioner", "pd.csi.storage.gke.io"}, {"reclaimPolicy", "Delete"}, {"volumeBindingMode", "WaitForFirstConsumer"},
              {"allowVolumeExpansion", true}, {"parameters", json::object{{"type", "pd-balanced"}}}}, 40 * day);
  json::object standard = json::parse(*server.get("/apis/storage.k8s.io/v1/storageclasses/standard")).as_object();
  standard["metadata"].as_object()["annotations"] = json::object{{"storageclass.kubernetes.io/is-default-class", "true"}};
  put(server, standard);
  add_simple(server, "storage.k8s.io/v1", "StorageClass", "", "fast",
             {{"provisioner", "pd.csi.storage.gke.io"}, {"reclaimPolicy", "Retain"}, {"volumeBindingMode", "Immediate"},
              {"parameters", json::object{{"type", "pd-ssd"}}}}, 40 * day);

  const json::array pod_rules{json::object{{"apiGroups", json::array{""}}, {"resources", json::array{"pods", "pods/log"}},
                                           {"verbs", json::array{"get", "list", "watch"}}}};
  add_simple(server, "rbac.authorization.k8s.io/v1", "Role", "shop", "pod-reader", {{"rules", pod_rules}});
  add_simple(server, "rbac.authorization.k8s.io/v1", "RoleBinding", "shop", "pod-reader",
             {{"roleRef", json::object{{"apiGroup", "rbac.authorization.k8s.io"}, {"kind", "Role"}, {"name", "pod-reader"}}},
              {"subjects", json::array{json::object{{"kind", "ServiceAccount"}, {"name", "default"}, {"namespace", "shop"}}}}});
  add_simple(server, "rbac.authorization.k8s.io/v1", "ClusterRole", "", "monitoring-reader",
             {{"rules", json::array{json::object{{"apiGroups", json::array{"", "metrics.k8s.io"}},
                                                 {"resources", json::array{"nodes", "pods", "services", "endpoints"}},
                                                 {"verbs", json::array{"get", "list", "watch"}}}}}});
  add_simple(server, "rbac.authorization.k8s.io/v1", "ClusterRoleBinding", "", "prometheus",
             {{"roleRef", json::object{{"apiGroup", "rbac.authorization.k8s.io"}, {"kind", "ClusterRole"}, {"name", "monitoring-reader"}}},
              {"subjects", json::array{json::object{{"kind", "ServiceAccount"}, {"name", "prometheus"}, {"namespace", "monitoring"}}}}});

  const json::object webhook_service{{"service", json::object{{"namespace", "kube-system"}, {"name", "policy-webhook"}, {"path", "/validate"}, {"port", 443}}}};
  add_simple(server, "admissionregistration.k8s.io/v1", "ValidatingWebhookConfiguration", "", "policy.example.com",
             {{"webhooks", json::array{json::object{{"name", "pods.policy.example.com"}, {"clientConfig", webhook_service},
                                                    {"admissionReviewVersions", json::array{"v1"}}, {"sideEffects", "None"},
                                                    {"failurePolicy", "Ignore"}, {"timeoutSeconds", 5},
                                                    {"rules", json::array{json::object{{"apiGroups", json::array{""}}, {"apiVersions", json::array{"v1"}},
                                                                                       {"operations", json::array{"CREATE", "UPDATE"}}, {"resources", json::array{"pods"}},
                                                                                       {"scope", "Namespaced"}}}}}}}});
  add_simple(server, "admissionregistration.k8s.io/v1", "MutatingWebhookConfiguration", "", "sidecar-injector.example.com",
             {{"webhooks", json::array{json::object{{"name", "inject.sidecar.example.com"}, {"clientConfig", webhook_service},
                                                    {"admissionReviewVersions", json::array{"v1"}}, {"sideEffects", "None"},
                                                    {"failurePolicy", "Fail"}, {"reinvocationPolicy", "Never"}}}}});
  add_simple(server, "scheduling.k8s.io/v1", "PriorityClass", "", "business-critical",
             {{"value", 1000000}, {"globalDefault", false}, {"preemptionPolicy", "PreemptLowerPriority"},
              {"description", "Checkout and payment services."}});
  add_simple(server, "scheduling.k8s.io/v1", "PriorityClass", "", "system-cluster-critical",
             {{"value", 2000000000}, {"globalDefault", false}, {"description", "Used for system critical pods."}}, 40 * day);
  add_simple(server, "node.k8s.io/v1", "RuntimeClass", "", "gvisor", {{"handler", "runsc"}});
  add_simple(server, "v1", "ResourceQuota", "shop", "compute",
             {{"spec", json::object{{"hard", json::object{{"requests.cpu", "8"}, {"requests.memory", "16Gi"}, {"pods", "40"}}}}},
              {"status", json::object{{"hard", json::object{{"requests.cpu", "8"}, {"requests.memory", "16Gi"}, {"pods", "40"}}},
                                      {"used", json::object{{"requests.cpu", "900m"}, {"requests.memory", "1152Mi"}, {"pods", "9"}}}}}});
  add_simple(server, "v1", "LimitRange", "shop", "defaults",
             {{"spec", json::object{{"limits", json::array{json::object{{"type", "Container"},
                                                                         {"default", json::object{{"cpu", "500m"}, {"memory", "256Mi"}}},
                                                                         {"defaultRequest", json::object{{"cpu", "100m"}, {"memory", "128Mi"}}}}}}}}});
  add_simple(server, "policy/v1", "PodDisruptionBudget", "shop", "frontend",
             {{"spec", json::object{{"minAvailable", 2}, {"selector", json::object{{"matchLabels", labels({{"app", "frontend"}})}}}}},
              {"status", json::object{{"currentHealthy", 3}, {"desiredHealthy", 2}, {"disruptionsAllowed", 1}, {"expectedPods", 3}}}});
  add_simple(server, "autoscaling/v2", "HorizontalPodAutoscaler", "shop", "frontend",
             {{"spec", json::object{{"scaleTargetRef", json::object{{"apiVersion", "apps/v1"}, {"kind", "Deployment"}, {"name", "frontend"}}},
                                    {"minReplicas", 3}, {"maxReplicas", 10},
                                    {"metrics", json::array{json::object{{"type", "Resource"}, {"resource", json::object{{"name", "cpu"},
                                        {"target", json::object{{"type", "Utilization"}, {"averageUtilization", 70}}}}}}}}}},
              {"status", json::object{{"currentReplicas", 3}, {"desiredReplicas", 3}}}});
  add_simple(server, "networking.k8s.io/v1", "NetworkPolicy", "shop", "db-from-cart",
             {{"spec", json::object{{"podSelector", json::object{{"matchLabels", labels({{"app", "db"}})}}},
                                    {"policyTypes", json::array{"Ingress"}},
                                    {"ingress", json::array{json::object{{"from", json::array{json::object{{"podSelector",
                                        json::object{{"matchLabels", labels({{"app", "cart"}})}}}}}}}}}}}});
}

void seed_custom_resources(ApiServer& server) {
  const json::object schema{{"openAPIV3Schema", json::object{{"type", "object"}, {"x-kubernetes-preserve-unknown-fields", true}}}};
  json::object certificates = object("apiextensions.k8s.io/v1", "CustomResourceDefinition", meta("", "certificates.cert-manager.io", {}, 30 * day));
  certificates["spec"] = json::object{
      {"group", "cert-manager.io"},
      {"scope", "Namespaced"},
      {"names", json::object{{"plural", "certificates"}, {"singular", "certificate"}, {"kind", "Certificate"},
                             {"listKind", "CertificateList"}, {"shortNames", json::array{"cert", "certs"}}, {"categories", json::array{"cert-manager"}}}},
      {"versions", json::array{json::object{{"name", "v1"}, {"served", true}, {"storage", true}, {"schema", schema},
                                            {"subresources", json::object{{"status", json::object()}}},
                                            {"additionalPrinterColumns", json::array{json::object{{"name", "Ready"}, {"type", "string"},
                                                                                                  {"jsonPath", ".status.conditions[?(@.type==\"Ready\")].status"}}}}}}}};
  put(server, certificates);
  json::object backups = object("apiextensions.k8s.io/v1", "CustomResourceDefinition", meta("", "backups.stable.example.com", {}, 20 * day));
  backups["spec"] = json::object{
      {"group", "stable.example.com"},
      {"scope", "Cluster"},
      {"names", json::object{{"plural", "backups"}, {"singular", "backup"}, {"kind", "Backup"}, {"listKind", "BackupList"}}},
      {"versions", json::array{json::object{{"name", "v1"}, {"served", true}, {"storage", true}, {"schema", schema}},
                               json::object{{"name", "v1beta1"}, {"served", true}, {"storage", false}, {"schema", schema}}}}};
  put(server, backups);
  json::object cert = object("cert-manager.io/v1", "Certificate", meta("shop", "shop-tls", {}, 12 * day));
  cert["spec"] = json::object{{"secretName", "shop-tls"}, {"dnsNames", json::array{"shop.example.com"}},
                              {"issuerRef", json::object{{"name", "letsencrypt"}, {"kind", "ClusterIssuer"}}}};
  cert["status"] = json::object{{"conditions", json::array{json::object{{"type", "Ready"}, {"status", "True"}, {"reason", "Ready"}}}},
                                {"notAfter", rfc3339(Clock::now() + 60 * day)}};
  put(server, cert);
  json::object backup = object("stable.example.com/v1", "Backup", meta("", "nightly-db", {}, 1 * day));
  backup["spec"] = json::object{{"target", "shop/db"}, {"schedule", "0 3 * * *"}, {"retention", "7d"}};
  put(server, backup);
}

void seed_events(ApiServer& server) {
  add_event(server, "shop", "Pod", "cart-7d9f8c6b5-x5v8l", "Warning", "BackOff", "Back-off restarting failed container cart in pod cart-7d9f8c6b5-x5v8l_shop", 61, 40s);
  add_event(server, "shop", "Pod", "cart-7d9f8c6b5-x5v8l", "Normal", "Pulled", "Container image \"ghcr.io/example/cart:2.4.1\" already present on machine", 14, 5min);
  add_event(server, "shop", "Pod", "payments-7d9f8c6b5-r6tzw", "Warning", "FailedScheduling",
            "0/4 nodes are available: 1 node(s) were unschedulable, 1 Insufficient memory.", 9, 2min);
  add_event(server, "shop", "Deployment", "frontend", "Normal", "ScalingReplicaSet", "Scaled up replica set frontend-7d9f8c6b5 to 3", 1, 3 * day);
  add_event(server, "monitoring", "Pod", "prometheus-7d9f8c6b5-zr4lx", "Warning", "Evicted",
            "The node was low on resource: memory. Threshold quantity: 100Mi, available: 91Mi.", 1, 2 * day);
  add_event(server, "default", "Node", "node-4", "Normal", "NodeNotReady", "Node node-4 status is now: NodeNotReady", 1, 24min);
  add_event(server, "default", "Pod", "debug-shell", "Normal", "Started", "Started container shell", 1, 24min);
}

}  // namespace

void seed_sample_cluster(ApiServer& server) {
  add_namespace(server, "default", 40 * day);
  add_namespace(server, "kube-system", 40 * day);
  add_namespace(server, "shop", 12 * day);
  add_namespace(server, "monitoring", 30 * day);
  add_namespace(server, "batch", 30 * day);
  add_node(server, "node-1", true, false, true);
  add_node(server, "node-2", true, false, false);
  add_node(server, "node-3", true, true, false);
  add_node(server, "node-4", false, false, false);
  seed_configuration(server);
  seed_workloads(server);
  seed_custom_resources(server);
  seed_events(server);
}

namespace {

std::string generated_pod(int index, int namespaces, const std::string& name) {
  const int ns = index % namespaces;
  const std::string created = ago(std::chrono::hours(1 + index % 240));
  return fmt::format(
      R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{0}","namespace":"bench-{1}","uid":"{2}","creationTimestamp":"{3}",)"
      R"("labels":{{"app":"bench-{4}","tier":"{5}"}}}},"spec":{{"nodeName":"node-{6}","containers":[{{"name":"app","image":"nginx:1.27",)"
      R"("resources":{{"requests":{{"cpu":"50m","memory":"64Mi"}}}}}}]}},"status":{{"phase":"Running","podIP":"10.{7}.{8}.{9}",)"
      R"("conditions":[{{"type":"Ready","status":"True"}}],"containerStatuses":[{{"name":"app","image":"nginx:1.27","ready":true,)"
      R"("started":true,"restartCount":{10},"state":{{"running":{{"startedAt":"{3}"}}}}}}]}}}})",
      name, ns, new_uid(), created, index % 20, index % 3 == 0 ? "web" : "backend", 1 + index % 4, 100 + index / 65536 % 100,
      index / 256 % 256, index % 256, index % 7 == 0 ? 2 : 0);
}

}  // namespace

void seed_generated_pods(ApiServer& server, int pods, int namespaces) {
  namespaces = std::max(namespaces, 1);
  for (int i = 0; i < namespaces; ++i) {
    server.upsert(fmt::format(R"({{"apiVersion":"v1","kind":"Namespace","metadata":{{"name":"bench-{}"}},"status":{{"phase":"Active"}}}})", i));
  }
  for (int i = 0; i < pods; ++i) {
    const std::string name = fmt::format("pod-{:06}", i);
    server.upsert(generated_pod(i, namespaces, name));
    server.upsert(fmt::format(
        R"({{"kind":"PodMetrics","apiVersion":"metrics.k8s.io/v1beta1","metadata":{{"name":"{}","namespace":"bench-{}","creationTimestamp":"{}"}},)"
        R"("timestamp":"{}","window":"15s","containers":[{{"name":"app","usage":{{"cpu":"{}m","memory":"{}Ki"}}}}]}})",
        name, i % namespaces, ago(0s), ago(5s), 1 + i % 97, 20000 + (i * 37) % 50000));
  }
}

namespace {

// Adds or bumps an annotation of the pod at `path`, as a controller touching it would.
void annotate_pod(ApiServer& server, const std::string& path, unsigned step) {
  auto current = server.get(path);
  if (!current) return;
  json::value pod = json::parse(*current);
  auto& meta = pod.at("metadata").as_object();
  if (!meta.contains("annotations") || !meta["annotations"].is_object()) meta["annotations"] = json::object();
  meta["annotations"].as_object()["tirzo.test/churn"] = std::to_string(step);
  server.upsert(json::serialize(pod));
}

}  // namespace

void update_generated_pod(ApiServer& server, int pods, int namespaces, unsigned step) {
  const unsigned index = (step * 7919u) % static_cast<unsigned>(pods);
  annotate_pod(server,
               ApiServer::object_path("v1", "pods", fmt::format("bench-{}", index % static_cast<unsigned>(namespaces)),
                                      fmt::format("pod-{:06}", index)),
               step);
}

void churn_step(ApiServer& server, int pods, int namespaces, unsigned step) {
  const std::string name = fmt::format("churn-{}", step);
  server.upsert(generated_pod(static_cast<int>(step), namespaces, name).replace(0, 0, ""));
  if (pods > 0) {
    update_generated_pod(server, pods, namespaces, step);
  } else {
    const auto ns = step % static_cast<unsigned>(namespaces);
    annotate_pod(server, ApiServer::object_path("v1", "pods", fmt::format("bench-{}", ns), name), step);
  }
  if (step >= 10) {
    server.remove(ApiServer::object_path("v1", "pods", fmt::format("bench-{}", (step - 10) % static_cast<unsigned>(namespaces)),
                                         fmt::format("churn-{}", step - 10)));
  }
}

void tick_sample_logs(ApiServer& server) {
  for (const char* ns : sample_namespaces) {
    for (const auto& text : server.list(ApiServer::object_path("v1", "pods", ns, ""))) {
      const json::value pod = json::parse(text);
      const auto* status = pod.as_object().if_contains("status");
      if (status == nullptr || !status->is_object()) continue;
      const auto* statuses = status->as_object().if_contains("containerStatuses");
      if (statuses == nullptr || !statuses->is_array()) continue;
      for (const auto& c : statuses->as_array()) {
        const auto* state = c.as_object().if_contains("state");
        if (state == nullptr || !state->as_object().contains("running")) continue;
        const std::string name(c.at("name").as_string());
        server.append_log(ns, std::string(pod.at("metadata").at("name").as_string()), name,
                          fmt::format("level=info msg=\"heartbeat\" container={} at={}", name, rfc3339(Clock::now())));
      }
    }
  }
}

}  // namespace test_api
