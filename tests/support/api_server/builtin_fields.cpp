// The fields of the built-in kinds as kube-apiserver 1.33 decodes them (k8s.io/api), for field
// validation and typed decoding: a field not named here is unknown and dropped, a scalar of
// another type than its field's is refused. A subtree whose type is not modelled is open ("*"),
// so that no real field is ever dropped.
//
// One entry per API type: "Type: field field ...", continued on indented lines. A field is
//   name          a string            name:kind    a scalar of another kind (below)
//   name:Type     an object of Type
//   name[]        a list of strings   name[kind]   a list of scalars of that kind
//   name[Type]    a list of Type objects
//   name{}        a map of strings    name{kind}   a map of scalars of that kind
//   name*         anything, unchecked
// where kind is int32, int64, bool, intstr (IntOrString), quantity (resource.Quantity), bytes
// ([]byte, base64), time (metav1.Time) or microtime (metav1.MicroTime).
// "group/version.Kind" entries are the kinds served; each has apiVersion, kind and
// metadata:ObjectMeta besides the fields listed, and can be the type of a field too. Some
// entries stand for several Go types of the same shape (KeySelector for ConfigMapKeySelector and
// SecretKeySelector, …); errors name them by the entry.

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "api_server/field_schema.h"

namespace test_api {
namespace {

// Turns a text table of the built-in API types into a graph of FieldNode values that field
// validation and typed decoding walk, and hands out the entry node of each served kind and of
// ObjectMeta. parse_table reads the table in two passes: it first makes one empty object node per
// entry, so an entry may name a type defined further down, then fills each node's fields with
// pointers to shared scalar, list, map and open nodes or to other entries. The whole graph lives
// in one FieldSchema owned by a function-local static, built on the first lookup, and every
// pointer handed out points into it. A malformed table throws std::logic_error from that first
// lookup.
constexpr std::string_view table = R"(
# metav1
ObjectMeta: name generateName namespace selfLink uid resourceVersion generation:int64 creationTimestamp:time
  deletionTimestamp:time deletionGracePeriodSeconds:int64 labels{} annotations{} ownerReferences[OwnerReference]
  finalizers[] managedFields[ManagedFieldsEntry]
OwnerReference: apiVersion kind name uid controller:bool blockOwnerDeletion:bool
ManagedFieldsEntry: manager operation apiVersion time:time fieldsType fieldsV1* subresource
LabelSelector: matchLabels{} matchExpressions[SelectorRequirement]
SelectorRequirement: key operator values[]
Condition: type status observedGeneration:int64 lastTransitionTime:time reason message

# References and conditions of core/v1
ObjectReference: kind namespace name uid apiVersion resourceVersion fieldPath
LocalObjectReference: name
SecretReference: name namespace
TypedLocalObjectReference: apiGroup kind name
TypedObjectReference: apiGroup kind name namespace
TypedCondition: type status lastTransitionTime:time reason message
ProbedCondition: type status lastProbeTime:time lastTransitionTime:time reason message

# Pods
PodTemplateSpec: metadata:ObjectMeta spec:PodSpec
PodSpec: volumes[Volume] initContainers[Container] containers[Container] ephemeralContainers[EphemeralContainer]
  restartPolicy terminationGracePeriodSeconds:int64 activeDeadlineSeconds:int64 dnsPolicy nodeSelector{}
  serviceAccountName serviceAccount automountServiceAccountToken:bool nodeName hostNetwork:bool hostPID:bool
  hostIPC:bool shareProcessNamespace:bool securityContext:PodSecurityContext imagePullSecrets[LocalObjectReference]
  hostname subdomain affinity:Affinity schedulerName tolerations[Toleration] hostAliases[HostAlias] priorityClassName
  priority:int32 dnsConfig:PodDNSConfig readinessGates[PodReadinessGate] runtimeClassName enableServiceLinks:bool
  preemptionPolicy overhead{quantity} topologySpreadConstraints[TopologySpreadConstraint] setHostnameAsFQDN:bool
  os:PodOS hostUsers:bool schedulingGates[PodSchedulingGate] resourceClaims[PodResourceClaim]
  resources:ResourceRequirements hostnameOverride workloadRef:WorkloadReference
Container: name image command[] args[] workingDir ports[ContainerPort] envFrom[EnvFromSource] env[EnvVar]
  resources:ResourceRequirements resizePolicy[ContainerResizePolicy] restartPolicy
  restartPolicyRules[ContainerRestartRule] volumeMounts[VolumeMount] volumeDevices[VolumeDevice] livenessProbe:Probe
  readinessProbe:Probe startupProbe:Probe lifecycle:Lifecycle terminationMessagePath terminationMessagePolicy
  imagePullPolicy securityContext:SecurityContext stdin:bool stdinOnce:bool tty:bool
EphemeralContainer: name image command[] args[] workingDir ports[ContainerPort] envFrom[EnvFromSource] env[EnvVar]
  resources:ResourceRequirements resizePolicy[ContainerResizePolicy] restartPolicy
  restartPolicyRules[ContainerRestartRule] volumeMounts[VolumeMount] volumeDevices[VolumeDevice] livenessProbe:Probe
  readinessProbe:Probe startupProbe:Probe lifecycle:Lifecycle terminationMessagePath terminationMessagePolicy
  imagePullPolicy securityContext:SecurityContext stdin:bool stdinOnce:bool tty:bool targetContainerName
ContainerPort: name hostPort:int32 containerPort:int32 protocol hostIP
EnvFromSource: prefix configMapRef:OptionalReference secretRef:OptionalReference
OptionalReference: name optional:bool
EnvVar: name value valueFrom:EnvVarSource
EnvVarSource: fieldRef:ObjectFieldSelector resourceFieldRef:ResourceFieldSelector configMapKeyRef:KeySelector
  secretKeyRef:KeySelector fileKeyRef:FileKeySelector
ObjectFieldSelector: apiVersion fieldPath
ResourceFieldSelector: containerName resource divisor:quantity
KeySelector: name key optional:bool
FileKeySelector: volumeName path key optional:bool
ResourceRequirements: limits{quantity} requests{quantity} claims[ResourceClaim]
ResourceClaim: name request
ContainerResizePolicy: resourceName restartPolicy
ContainerRestartRule: action exitCodes:ContainerRestartRuleOnExitCodes
ContainerRestartRuleOnExitCodes: operator values[int32]
VolumeMount: name readOnly:bool recursiveReadOnly mountPath subPath mountPropagation subPathExpr
VolumeDevice: name devicePath
Probe: exec:ExecAction httpGet:HTTPGetAction tcpSocket:TCPSocketAction grpc:GRPCAction initialDelaySeconds:int32
  timeoutSeconds:int32 periodSeconds:int32 successThreshold:int32 failureThreshold:int32
  terminationGracePeriodSeconds:int64
ExecAction: command[]
HTTPGetAction: path port:intstr host scheme httpHeaders[HTTPHeader]
HTTPHeader: name value
TCPSocketAction: port:intstr host
GRPCAction: port:int32 service
Lifecycle: postStart:LifecycleHandler preStop:LifecycleHandler stopSignal
LifecycleHandler: exec:ExecAction httpGet:HTTPGetAction tcpSocket:TCPSocketAction sleep:SleepAction
SleepAction: seconds:int64
SecurityContext: capabilities:Capabilities privileged:bool seLinuxOptions:SELinuxOptions
  windowsOptions:WindowsSecurityContextOptions runAsUser:int64 runAsGroup:int64 runAsNonRoot:bool
  readOnlyRootFilesystem:bool allowPrivilegeEscalation:bool procMount seccompProfile:SeccompProfile
  appArmorProfile:SeccompProfile
PodSecurityContext: seLinuxOptions:SELinuxOptions windowsOptions:WindowsSecurityContextOptions runAsUser:int64
  runAsGroup:int64 runAsNonRoot:bool supplementalGroups[int64] supplementalGroupsPolicy fsGroup:int64
  sysctls[HTTPHeader] fsGroupChangePolicy seccompProfile:SeccompProfile appArmorProfile:SeccompProfile
  seLinuxChangePolicy
Capabilities: add[] drop[]
SELinuxOptions: user role type level
WindowsSecurityContextOptions: gmsaCredentialSpecName gmsaCredentialSpec runAsUserName hostProcess:bool
SeccompProfile: type localhostProfile
Affinity: nodeAffinity:NodeAffinity podAffinity:PodAffinity podAntiAffinity:PodAffinity
NodeAffinity: requiredDuringSchedulingIgnoredDuringExecution:NodeSelector
  preferredDuringSchedulingIgnoredDuringExecution[PreferredSchedulingTerm]
NodeSelector: nodeSelectorTerms[NodeSelectorTerm]
NodeSelectorTerm: matchExpressions[SelectorRequirement] matchFields[SelectorRequirement]
PreferredSchedulingTerm: weight:int32 preference:NodeSelectorTerm
PodAffinity: requiredDuringSchedulingIgnoredDuringExecution[PodAffinityTerm]
  preferredDuringSchedulingIgnoredDuringExecution[WeightedPodAffinityTerm]
PodAffinityTerm: labelSelector:LabelSelector namespaces[] topologyKey namespaceSelector:LabelSelector
  matchLabelKeys[] mismatchLabelKeys[]
WeightedPodAffinityTerm: weight:int32 podAffinityTerm:PodAffinityTerm
Toleration: key operator value effect tolerationSeconds:int64
HostAlias: ip hostnames[]
PodDNSConfig: nameservers[] searches[] options[HTTPHeader]
PodReadinessGate: conditionType
TopologySpreadConstraint: maxSkew:int32 topologyKey whenUnsatisfiable labelSelector:LabelSelector minDomains:int32
  nodeAffinityPolicy nodeTaintsPolicy matchLabelKeys[]
PodOS: name
PodSchedulingGate: name
PodResourceClaim: name resourceClaimName resourceClaimTemplateName
WorkloadReference: name podGroup podGroupReplicaKey
PodStatus: observedGeneration:int64 phase conditions[PodCondition] message reason nominatedNodeName hostIP
  hostIPs[HostIP] podIP podIPs[HostIP] startTime:time initContainerStatuses[ContainerStatus]
  containerStatuses[ContainerStatus] qosClass ephemeralContainerStatuses[ContainerStatus] resize
  resourceClaimStatuses[PodResourceClaimStatus] extendedResourceClaimStatus:PodExtendedResourceClaimStatus
  allocatedResources{quantity} resources:ResourceRequirements
PodCondition: type observedGeneration:int64 status lastProbeTime:time lastTransitionTime:time reason message
HostIP: ip
ContainerStatus: name state:ContainerState lastState:ContainerState ready:bool restartCount:int32 image imageID
  containerID started:bool allocatedResources{quantity} resources:ResourceRequirements volumeMounts[VolumeMountStatus]
  user:ContainerUser allocatedResourcesStatus[ResourceStatus] stopSignal
ContainerState: waiting:ContainerStateWaiting running:ContainerStateRunning terminated:ContainerStateTerminated
ContainerStateWaiting: reason message
ContainerStateRunning: startedAt:time
ContainerStateTerminated: exitCode:int32 signal:int32 reason message startedAt:time finishedAt:time containerID
VolumeMountStatus: name mountPath readOnly:bool recursiveReadOnly volumeStatus:VolumeStatus
VolumeStatus: image:ImageVolumeStatus
ImageVolumeStatus: imageRef
ContainerUser: linux:LinuxContainerUser
LinuxContainerUser: uid:int64 gid:int64 supplementalGroups[int64]
ResourceStatus: name resources[ResourceHealth]
ResourceHealth: resourceID health
PodResourceClaimStatus: name resourceClaimName
PodExtendedResourceClaimStatus: requestMappings[ContainerExtendedResourceRequest] resourceClaimName
ContainerExtendedResourceRequest: containerName resourceName requestName

# Volumes of pods and persistent volumes
Volume: name hostPath:HostPathVolumeSource emptyDir:EmptyDirVolumeSource
  gcePersistentDisk:GCEPersistentDiskVolumeSource awsElasticBlockStore:AWSElasticBlockStoreVolumeSource
  gitRepo:GitRepoVolumeSource secret:SecretVolumeSource nfs:NFSVolumeSource iscsi:ISCSIVolumeSource
  glusterfs:GlusterfsVolumeSource persistentVolumeClaim:PersistentVolumeClaimVolumeSource rbd:RBDVolumeSource
  flexVolume:FlexVolumeSource cinder:CinderVolumeSource cephfs:CephFSVolumeSource flocker:FlockerVolumeSource
  downwardAPI:DownwardAPIVolumeSource fc:FCVolumeSource azureFile:AzureFileVolumeSource
  configMap:ConfigMapVolumeSource vsphereVolume:VsphereVirtualDiskVolumeSource quobyte:QuobyteVolumeSource
  azureDisk:AzureDiskVolumeSource photonPersistentDisk:PhotonPersistentDiskVolumeSource
  projected:ProjectedVolumeSource portworxVolume:PortworxVolumeSource scaleIO:ScaleIOVolumeSource
  storageos:StorageOSVolumeSource csi:CSIVolumeSource ephemeral:EphemeralVolumeSource image:ImageVolumeSource
HostPathVolumeSource: path type
EmptyDirVolumeSource: medium sizeLimit:quantity
GCEPersistentDiskVolumeSource: pdName fsType partition:int32 readOnly:bool
AWSElasticBlockStoreVolumeSource: volumeID fsType partition:int32 readOnly:bool
GitRepoVolumeSource: repository revision directory
SecretVolumeSource: secretName items[KeyToPath] defaultMode:int32 optional:bool
KeyToPath: key path mode:int32
NFSVolumeSource: server path readOnly:bool
ISCSIVolumeSource: targetPortal iqn lun:int32 iscsiInterface fsType readOnly:bool portals[] chapAuthDiscovery:bool
  chapAuthSession:bool secretRef:LocalObjectReference initiatorName
GlusterfsVolumeSource: endpoints path readOnly:bool
PersistentVolumeClaimVolumeSource: claimName readOnly:bool
RBDVolumeSource: monitors[] image fsType pool user keyring secretRef:LocalObjectReference readOnly:bool
FlexVolumeSource: driver fsType secretRef:LocalObjectReference readOnly:bool options{}
CinderVolumeSource: volumeID fsType readOnly:bool secretRef:LocalObjectReference
CephFSVolumeSource: monitors[] path user secretFile secretRef:LocalObjectReference readOnly:bool
FlockerVolumeSource: datasetName datasetUUID
DownwardAPIVolumeSource: items[DownwardAPIVolumeFile] defaultMode:int32
DownwardAPIVolumeFile: path fieldRef:ObjectFieldSelector resourceFieldRef:ResourceFieldSelector mode:int32
FCVolumeSource: targetWWNs[] lun:int32 fsType readOnly:bool wwids[]
AzureFileVolumeSource: secretName shareName readOnly:bool
ConfigMapVolumeSource: name items[KeyToPath] defaultMode:int32 optional:bool
VsphereVirtualDiskVolumeSource: volumePath fsType storagePolicyName storagePolicyID
QuobyteVolumeSource: registry volume readOnly:bool user group tenant
AzureDiskVolumeSource: diskName diskURI cachingMode fsType readOnly:bool kind
PhotonPersistentDiskVolumeSource: pdID fsType
ProjectedVolumeSource: sources[VolumeProjection] defaultMode:int32
VolumeProjection: secret:KeysProjection downwardAPI:DownwardAPIProjection configMap:KeysProjection
  serviceAccountToken:ServiceAccountTokenProjection clusterTrustBundle:ClusterTrustBundleProjection
  podCertificate:PodCertificateProjection
KeysProjection: name items[KeyToPath] optional:bool
DownwardAPIProjection: items[DownwardAPIVolumeFile]
ServiceAccountTokenProjection: audience expirationSeconds:int64 path
ClusterTrustBundleProjection: name signerName labelSelector:LabelSelector optional:bool path
PodCertificateProjection: signerName keyType maxExpirationSeconds:int32 credentialBundlePath keyPath
  certificateChainPath userAnnotations{}
PortworxVolumeSource: volumeID fsType readOnly:bool
ScaleIOVolumeSource: gateway system secretRef:LocalObjectReference sslEnabled:bool protectionDomain storagePool
  storageMode volumeName fsType readOnly:bool
StorageOSVolumeSource: volumeName volumeNamespace fsType readOnly:bool secretRef:LocalObjectReference
CSIVolumeSource: driver readOnly:bool fsType volumeAttributes{} nodePublishSecretRef:LocalObjectReference
EphemeralVolumeSource: volumeClaimTemplate:PersistentVolumeClaimTemplate
PersistentVolumeClaimTemplate: metadata:ObjectMeta spec:PersistentVolumeClaimSpec
ImageVolumeSource: reference pullPolicy
PersistentVolumeClaimSpec: accessModes[] selector:LabelSelector resources:VolumeResourceRequirements volumeName
  storageClassName volumeMode dataSource:TypedLocalObjectReference dataSourceRef:TypedObjectReference
  volumeAttributesClassName
VolumeResourceRequirements: limits{quantity} requests{quantity}
PersistentVolumeClaimStatus: phase accessModes[] capacity{quantity} conditions[ProbedCondition]
  allocatedResources{quantity} allocatedResourceStatuses{} currentVolumeAttributesClassName
  modifyVolumeStatus:ModifyVolumeStatus
ModifyVolumeStatus: targetVolumeAttributesClassName status
PersistentVolumeSpec: capacity{quantity} gcePersistentDisk:GCEPersistentDiskVolumeSource
  awsElasticBlockStore:AWSElasticBlockStoreVolumeSource hostPath:HostPathVolumeSource
  glusterfs:GlusterfsPersistentVolumeSource nfs:NFSVolumeSource rbd:RBDPersistentVolumeSource
  iscsi:ISCSIPersistentVolumeSource cinder:CinderPersistentVolumeSource cephfs:CephFSPersistentVolumeSource
  fc:FCVolumeSource flocker:FlockerVolumeSource flexVolume:FlexPersistentVolumeSource
  azureFile:AzureFilePersistentVolumeSource vsphereVolume:VsphereVirtualDiskVolumeSource quobyte:QuobyteVolumeSource
  azureDisk:AzureDiskVolumeSource photonPersistentDisk:PhotonPersistentDiskVolumeSource
  portworxVolume:PortworxVolumeSource scaleIO:ScaleIOPersistentVolumeSource local:LocalVolumeSource
  storageos:StorageOSPersistentVolumeSource csi:CSIPersistentVolumeSource accessModes[] claimRef:ObjectReference
  persistentVolumeReclaimPolicy storageClassName mountOptions[] volumeMode nodeAffinity:VolumeNodeAffinity
  volumeAttributesClassName
GlusterfsPersistentVolumeSource: endpoints path readOnly:bool endpointsNamespace
RBDPersistentVolumeSource: monitors[] image fsType pool user keyring secretRef:SecretReference readOnly:bool
ISCSIPersistentVolumeSource: targetPortal iqn lun:int32 iscsiInterface fsType readOnly:bool portals[]
  chapAuthDiscovery:bool chapAuthSession:bool secretRef:SecretReference initiatorName
CinderPersistentVolumeSource: volumeID fsType readOnly:bool secretRef:SecretReference
CephFSPersistentVolumeSource: monitors[] path user secretFile secretRef:SecretReference readOnly:bool
FlexPersistentVolumeSource: driver fsType secretRef:SecretReference readOnly:bool options{}
AzureFilePersistentVolumeSource: secretName shareName readOnly:bool secretNamespace
ScaleIOPersistentVolumeSource: gateway system secretRef:SecretReference sslEnabled:bool protectionDomain storagePool
  storageMode volumeName fsType readOnly:bool
LocalVolumeSource: path fsType
StorageOSPersistentVolumeSource: volumeName volumeNamespace fsType readOnly:bool secretRef:ObjectReference
CSIPersistentVolumeSource: driver volumeHandle readOnly:bool fsType volumeAttributes{}
  controllerPublishSecretRef:SecretReference nodeStageSecretRef:SecretReference nodePublishSecretRef:SecretReference
  controllerExpandSecretRef:SecretReference nodeExpandSecretRef:SecretReference
VolumeNodeAffinity: required:NodeSelector
PersistentVolumeStatus: phase message reason lastPhaseTransitionTime:time

# Workloads
DeploymentSpec: replicas:int32 selector:LabelSelector template:PodTemplateSpec strategy:DeploymentStrategy
  minReadySeconds:int32 revisionHistoryLimit:int32 paused:bool progressDeadlineSeconds:int32
DeploymentStrategy: type rollingUpdate:RollingUpdate
RollingUpdate: maxUnavailable:intstr maxSurge:intstr
DeploymentStatus: observedGeneration:int64 replicas:int32 updatedReplicas:int32 readyReplicas:int32
  availableReplicas:int32 unavailableReplicas:int32 terminatingReplicas:int32 conditions[DeploymentCondition]
  collisionCount:int32
DeploymentCondition: type status lastUpdateTime:time lastTransitionTime:time reason message
ReplicaSetSpec: replicas:int32 minReadySeconds:int32 selector:LabelSelector template:PodTemplateSpec
ReplicaSetStatus: replicas:int32 fullyLabeledReplicas:int32 readyReplicas:int32 availableReplicas:int32
  terminatingReplicas:int32 observedGeneration:int64 conditions[TypedCondition]
StatefulSetSpec: replicas:int32 selector:LabelSelector template:PodTemplateSpec
  volumeClaimTemplates[v1.PersistentVolumeClaim] serviceName podManagementPolicy
  updateStrategy:StatefulSetUpdateStrategy revisionHistoryLimit:int32 minReadySeconds:int32
  persistentVolumeClaimRetentionPolicy:StatefulSetPersistentVolumeClaimRetentionPolicy ordinals:StatefulSetOrdinals
StatefulSetUpdateStrategy: type rollingUpdate:RollingUpdateStatefulSetStrategy
RollingUpdateStatefulSetStrategy: partition:int32 maxUnavailable:intstr
StatefulSetPersistentVolumeClaimRetentionPolicy: whenDeleted whenScaled
StatefulSetOrdinals: start:int32
StatefulSetStatus: observedGeneration:int64 replicas:int32 readyReplicas:int32 currentReplicas:int32
  updatedReplicas:int32 currentRevision updateRevision collisionCount:int32 conditions[TypedCondition]
  availableReplicas:int32
DaemonSetSpec: selector:LabelSelector template:PodTemplateSpec updateStrategy:DaemonSetUpdateStrategy
  minReadySeconds:int32 revisionHistoryLimit:int32
DaemonSetUpdateStrategy: type rollingUpdate:RollingUpdate
DaemonSetStatus: currentNumberScheduled:int32 numberMisscheduled:int32 desiredNumberScheduled:int32 numberReady:int32
  observedGeneration:int64 updatedNumberScheduled:int32 numberAvailable:int32 numberUnavailable:int32
  collisionCount:int32 conditions[TypedCondition]
ReplicationControllerSpec: replicas:int32 minReadySeconds:int32 selector{} template:PodTemplateSpec
ReplicationControllerStatus: replicas:int32 fullyLabeledReplicas:int32 readyReplicas:int32 availableReplicas:int32
  observedGeneration:int64 conditions[TypedCondition]
JobSpec: parallelism:int32 completions:int32 activeDeadlineSeconds:int64 podFailurePolicy:PodFailurePolicy
  successPolicy:SuccessPolicy backoffLimit:int32 backoffLimitPerIndex:int32 maxFailedIndexes:int32
  selector:LabelSelector manualSelector:bool template:PodTemplateSpec ttlSecondsAfterFinished:int32 completionMode
  suspend:bool podReplacementPolicy managedBy
PodFailurePolicy: rules[PodFailurePolicyRule]
PodFailurePolicyRule: action onExitCodes:PodFailurePolicyOnExitCodesRequirement
  onPodConditions[PodFailurePolicyOnPodConditionsPattern]
PodFailurePolicyOnExitCodesRequirement: containerName operator values[int32]
PodFailurePolicyOnPodConditionsPattern: type status
SuccessPolicy: rules[SuccessPolicyRule]
SuccessPolicyRule: succeededIndexes succeededCount:int32
JobStatus: conditions[ProbedCondition] startTime:time completionTime:time active:int32 succeeded:int32 failed:int32
  terminating:int32 completedIndexes failedIndexes uncountedTerminatedPods:UncountedTerminatedPods ready:int32
UncountedTerminatedPods: succeeded[] failed[]
CronJobSpec: schedule timeZone startingDeadlineSeconds:int64 concurrencyPolicy suspend:bool
  jobTemplate:JobTemplateSpec successfulJobsHistoryLimit:int32 failedJobsHistoryLimit:int32
JobTemplateSpec: metadata:ObjectMeta spec:JobSpec
CronJobStatus: active[ObjectReference] lastScheduleTime:time lastSuccessfulTime:time
HorizontalPodAutoscalerSpec: scaleTargetRef:CrossVersionObjectReference minReplicas:int32 maxReplicas:int32
  metrics[MetricSpec] behavior:HorizontalPodAutoscalerBehavior
CrossVersionObjectReference: kind name apiVersion
MetricSpec: type object:ObjectMetricSource pods:PodsMetricSource resource:ResourceMetricSource
  containerResource:ContainerResourceMetricSource external:PodsMetricSource
ObjectMetricSource: describedObject:CrossVersionObjectReference target:MetricTarget metric:MetricIdentifier
PodsMetricSource: metric:MetricIdentifier target:MetricTarget
ResourceMetricSource: name target:MetricTarget
ContainerResourceMetricSource: name target:MetricTarget container
MetricIdentifier: name selector:LabelSelector
MetricTarget: type value:quantity averageValue:quantity averageUtilization:int32
HorizontalPodAutoscalerBehavior: scaleUp:HPAScalingRules scaleDown:HPAScalingRules
HPAScalingRules: stabilizationWindowSeconds:int32 selectPolicy policies[HPAScalingPolicy] tolerance:quantity
HPAScalingPolicy: type value:int32 periodSeconds:int32
HorizontalPodAutoscalerStatus: observedGeneration:int64 lastScaleTime:time currentReplicas:int32 desiredReplicas:int32
  currentMetrics[MetricStatus] conditions[TypedCondition]
MetricStatus: type object:ObjectMetricStatus pods:PodsMetricStatus resource:ResourceMetricStatus
  containerResource:ContainerResourceMetricStatus external:PodsMetricStatus
ObjectMetricStatus: metric:MetricIdentifier current:MetricValueStatus describedObject:CrossVersionObjectReference
PodsMetricStatus: metric:MetricIdentifier current:MetricValueStatus
ResourceMetricStatus: name current:MetricValueStatus
ContainerResourceMetricStatus: name current:MetricValueStatus container
MetricValueStatus: value:quantity averageValue:quantity averageUtilization:int32
PodDisruptionBudgetSpec: minAvailable:intstr selector:LabelSelector maxUnavailable:intstr unhealthyPodEvictionPolicy
PodDisruptionBudgetStatus: observedGeneration:int64 disruptedPods{time} disruptionsAllowed:int32 currentHealthy:int32
  desiredHealthy:int32 expectedPods:int32 conditions[Condition]

# Services and networking
ServiceSpec: ports[ServicePort] selector{} clusterIP clusterIPs[] type externalIPs[] sessionAffinity loadBalancerIP
  loadBalancerSourceRanges[] externalName externalTrafficPolicy healthCheckNodePort:int32
  publishNotReadyAddresses:bool sessionAffinityConfig:SessionAffinityConfig ipFamilies[] ipFamilyPolicy
  allocateLoadBalancerNodePorts:bool loadBalancerClass internalTrafficPolicy trafficDistribution
ServicePort: name protocol appProtocol port:int32 targetPort:intstr nodePort:int32
SessionAffinityConfig: clientIP:ClientIPConfig
ClientIPConfig: timeoutSeconds:int32
ServiceStatus: loadBalancer:LoadBalancerStatus conditions[Condition]
LoadBalancerStatus: ingress[LoadBalancerIngress]
LoadBalancerIngress: ip hostname ipMode ports[PortStatus]
PortStatus: port:int32 protocol error
EndpointSubset: addresses[EndpointAddress] notReadyAddresses[EndpointAddress] ports[EndpointPort]
EndpointAddress: ip hostname nodeName targetRef:ObjectReference
EndpointPort: name port:int32 protocol appProtocol
Endpoint: addresses[] conditions:EndpointConditions hostname targetRef:ObjectReference deprecatedTopology{} nodeName
  zone hints:EndpointHints
EndpointConditions: ready:bool serving:bool terminating:bool
EndpointHints: forZones[LocalObjectReference] forNodes[LocalObjectReference]
IngressSpec: ingressClassName defaultBackend:IngressBackend tls[IngressTLS] rules[IngressRule]
IngressBackend: service:IngressServiceBackend resource:TypedLocalObjectReference
IngressServiceBackend: name port:ServiceBackendPort
ServiceBackendPort: name number:int32
IngressTLS: hosts[] secretName
IngressRule: host http:HTTPIngressRuleValue
HTTPIngressRuleValue: paths[HTTPIngressPath]
HTTPIngressPath: path pathType backend:IngressBackend
IngressStatus: loadBalancer:IngressLoadBalancerStatus
IngressLoadBalancerStatus: ingress[IngressLoadBalancerIngress]
IngressLoadBalancerIngress: ip hostname ports[PortStatus]
IngressClassSpec: controller parameters:IngressClassParametersReference
IngressClassParametersReference: apiGroup kind name scope namespace
NetworkPolicySpec: podSelector:LabelSelector ingress[NetworkPolicyIngressRule] egress[NetworkPolicyEgressRule]
  policyTypes[]
NetworkPolicyIngressRule: ports[NetworkPolicyPort] from[NetworkPolicyPeer]
NetworkPolicyEgressRule: ports[NetworkPolicyPort] to[NetworkPolicyPeer]
NetworkPolicyPort: protocol port:intstr endPort:int32
NetworkPolicyPeer: podSelector:LabelSelector namespaceSelector:LabelSelector ipBlock:IPBlock
IPBlock: cidr except[]

# Cluster objects
NamespaceSpec: finalizers[]
NamespaceStatus: phase conditions[TypedCondition]
NodeSpec: podCIDR podCIDRs[] providerID unschedulable:bool taints[Taint] configSource:NodeConfigSource externalID
Taint: key value effect timeAdded:time
NodeConfigSource: configMap:ConfigMapNodeConfigSource
ConfigMapNodeConfigSource: namespace name uid resourceVersion kubeletConfigKey
NodeStatus: capacity{quantity} allocatable{quantity} phase conditions[NodeCondition] addresses[NodeAddress]
  daemonEndpoints:NodeDaemonEndpoints nodeInfo:NodeSystemInfo images[ContainerImage] volumesInUse[]
  volumesAttached[AttachedVolume] config:NodeConfigStatus runtimeHandlers[NodeRuntimeHandler] features:NodeFeatures
NodeCondition: type status lastHeartbeatTime:time lastTransitionTime:time reason message
NodeAddress: type address
NodeDaemonEndpoints: kubeletEndpoint:DaemonEndpoint
DaemonEndpoint: Port:int32
NodeSystemInfo: machineID systemUUID bootID kernelVersion osImage containerRuntimeVersion kubeletVersion
  kubeProxyVersion operatingSystem architecture swap:NodeSwapStatus
NodeSwapStatus: capacity:int64
ContainerImage: names[] sizeBytes:int64
AttachedVolume: name devicePath
NodeConfigStatus: assigned:NodeConfigSource active:NodeConfigSource lastKnownGood:NodeConfigSource error
NodeRuntimeHandler: name features:NodeRuntimeHandlerFeatures
NodeRuntimeHandlerFeatures: recursiveReadOnlyMounts:bool userNamespaces:bool
NodeFeatures: supplementalGroupsPolicy:bool
EventSource: component host
EventSeries: count:int32 lastObservedTime:microtime
LimitRangeSpec: limits[LimitRangeItem]
LimitRangeItem: type max{quantity} min{quantity} default{quantity} defaultRequest{quantity}
  maxLimitRequestRatio{quantity}
ResourceQuotaSpec: hard{quantity} scopes[] scopeSelector:ScopeSelector
ScopeSelector: matchExpressions[ScopedResourceSelectorRequirement]
ScopedResourceSelectorRequirement: scopeName operator values[]
ResourceQuotaStatus: hard{quantity} used{quantity}
LeaseSpec: holderIdentity leaseDurationSeconds:int32 acquireTime:microtime renewTime:microtime leaseTransitions:int32
  strategy preferredHolder
PolicyRule: verbs[] apiGroups[] resources[] resourceNames[] nonResourceURLs[]
AggregationRule: clusterRoleSelectors[LabelSelector]
Subject: kind apiGroup name namespace
RoleRef: apiGroup kind name
MutatingWebhook: name clientConfig:WebhookClientConfig rules[RuleWithOperations] failurePolicy matchPolicy
  namespaceSelector:LabelSelector objectSelector:LabelSelector sideEffects timeoutSeconds:int32
  admissionReviewVersions[] reinvocationPolicy matchConditions[MatchCondition]
ValidatingWebhook: name clientConfig:WebhookClientConfig rules[RuleWithOperations] failurePolicy matchPolicy
  namespaceSelector:LabelSelector objectSelector:LabelSelector sideEffects timeoutSeconds:int32
  admissionReviewVersions[] matchConditions[MatchCondition]
WebhookClientConfig: url service:ServiceReference caBundle:bytes
ServiceReference: namespace name path port:int32
RuleWithOperations: operations[] apiGroups[] apiVersions[] resources[] scope
MatchCondition: name expression
RuntimeClassOverhead: podFixed{quantity}
RuntimeClassScheduling: nodeSelector{} tolerations[Toleration]
TopologySelectorTerm: matchLabelExpressions[TopologySelectorLabelRequirement]
TopologySelectorLabelRequirement: key values[]
CSIDriverSpec: attachRequired:bool podInfoOnMount:bool volumeLifecycleModes[] storageCapacity:bool fsGroupPolicy
  tokenRequests[TokenRequest] requiresRepublish:bool seLinuxMount:bool nodeAllocatableUpdatePeriodSeconds:int64
TokenRequest: audience expirationSeconds:int64

# The kinds
v1.Pod: spec:PodSpec status:PodStatus
v1.Service: spec:ServiceSpec status:ServiceStatus
v1.Endpoints: subsets[EndpointSubset]
v1.Namespace: spec:NamespaceSpec status:NamespaceStatus
v1.Node: spec:NodeSpec status:NodeStatus
v1.ConfigMap: immutable:bool data{} binaryData{bytes}
v1.Secret: immutable:bool data{bytes} stringData{} type
v1.ServiceAccount: secrets[ObjectReference] imagePullSecrets[LocalObjectReference] automountServiceAccountToken:bool
v1.PersistentVolume: spec:PersistentVolumeSpec status:PersistentVolumeStatus
v1.PersistentVolumeClaim: spec:PersistentVolumeClaimSpec status:PersistentVolumeClaimStatus
v1.Event: involvedObject:ObjectReference reason message source:EventSource firstTimestamp:time lastTimestamp:time
  count:int32 type eventTime:microtime series:EventSeries action related:ObjectReference reportingComponent
  reportingInstance
v1.ResourceQuota: spec:ResourceQuotaSpec status:ResourceQuotaStatus
v1.LimitRange: spec:LimitRangeSpec
v1.ReplicationController: spec:ReplicationControllerSpec status:ReplicationControllerStatus
apps/v1.Deployment: spec:DeploymentSpec status:DeploymentStatus
apps/v1.ReplicaSet: spec:ReplicaSetSpec status:ReplicaSetStatus
apps/v1.StatefulSet: spec:StatefulSetSpec status:StatefulSetStatus
apps/v1.DaemonSet: spec:DaemonSetSpec status:DaemonSetStatus
apps/v1.ControllerRevision: data* revision:int64
batch/v1.Job: spec:JobSpec status:JobStatus
batch/v1.CronJob: spec:CronJobSpec status:CronJobStatus
autoscaling/v2.HorizontalPodAutoscaler: spec:HorizontalPodAutoscalerSpec status:HorizontalPodAutoscalerStatus
networking.k8s.io/v1.Ingress: spec:IngressSpec status:IngressStatus
networking.k8s.io/v1.IngressClass: spec:IngressClassSpec
networking.k8s.io/v1.NetworkPolicy: spec:NetworkPolicySpec
discovery.k8s.io/v1.EndpointSlice: addressType endpoints[Endpoint] ports[EndpointPort]
storage.k8s.io/v1.StorageClass: provisioner parameters{} reclaimPolicy mountOptions[] allowVolumeExpansion:bool
  volumeBindingMode allowedTopologies[TopologySelectorTerm]
storage.k8s.io/v1.CSIDriver: spec:CSIDriverSpec
rbac.authorization.k8s.io/v1.Role: rules[PolicyRule]
rbac.authorization.k8s.io/v1.RoleBinding: subjects[Subject] roleRef:RoleRef
rbac.authorization.k8s.io/v1.ClusterRole: rules[PolicyRule] aggregationRule:AggregationRule
rbac.authorization.k8s.io/v1.ClusterRoleBinding: subjects[Subject] roleRef:RoleRef
admissionregistration.k8s.io/v1.MutatingWebhookConfiguration: webhooks[MutatingWebhook]
admissionregistration.k8s.io/v1.ValidatingWebhookConfiguration: webhooks[ValidatingWebhook]
scheduling.k8s.io/v1.PriorityClass: value:int32 globalDefault:bool description preemptionPolicy
node.k8s.io/v1.RuntimeClass: handler overhead:RuntimeClassOverhead scheduling:RuntimeClassScheduling
policy/v1.PodDisruptionBudget: spec:PodDisruptionBudgetSpec status:PodDisruptionBudgetStatus
coordination.k8s.io/v1.Lease: spec:LeaseSpec
)";

// Spellings of the scalar kinds usable after ':' and inside brackets or braces; "string" is listed
// too, so "name:string" means the same as a bare name. parse_table creates the shared scalar nodes
// in this order, and kind_named searches this array linearly.
constexpr std::pair<std::string_view, ScalarKind> scalar_kinds[] = {
    {"string", ScalarKind::String},     {"int32", ScalarKind::Int32},       {"int64", ScalarKind::Int64},
    {"bool", ScalarKind::Bool},         {"intstr", ScalarKind::IntOrString}, {"quantity", ScalarKind::Quantity},
    {"bytes", ScalarKind::Bytes},       {"time", ScalarKind::Time},         {"microtime", ScalarKind::MicroTime}};

// An entry counts as a served kind exactly when its name holds a dot, as in "v1.Pod" or
// "apps/v1.Deployment"; plain type names such as "PodSpec" contain none, so giving a plain type a
// dotted name would make it a kind with apiVersion, kind and metadata added.
bool is_kind(std::string_view name) { return name.find('.') != std::string_view::npos; }

// Builds a node of the given shape whose element, for lists and maps, is the node each item or
// value must match; objects and the open node leave element null.
FieldNode shaped(FieldNode::Shape shape, const FieldNode* element = nullptr) {
  FieldNode node;
  node.shape = shape;
  node.element = element;
  return node;
}

// What parse_table produces and the static keeps: the schema owns every node, and kinds maps each
// full entry name to that kind's object node. The transparent std::less<> allows heterogeneous
// lookup, so a search key need not be a std::string.
struct Builtins {
  FieldSchema schema;  // its root is ObjectMeta
  std::map<std::string, const FieldNode*, std::less<>> kinds;  // "apps/v1.Deployment"
};

// The table as nodes; a type it names but does not define is a mistake in the table.
Builtins parse_table() {
  // Pass one only splits the table into entries, each a type name and its raw field tokens;
  // nothing is resolved yet, so whether a referenced type comes before or after its user does not
  // matter.
  Builtins out;
  FieldSchema& schema = out.schema;
  // Holds one entry between the passes: the name before the colon and its field specs still
  // unparsed, such as "ports[ContainerPort]".
  struct Entry {
    std::string name;
    std::vector<std::string> fields;
  };
  std::vector<Entry> entries;
  // Walks the table line by line; when no newline is left, find returns npos and the min clamps
  // end to the table's size, so the last line is read too and at then passes the end, which stops
  // the loop.
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = std::min(table.find('\n', at), table.size());
    // The line excludes its newline, so a blank line is empty.
    const std::string_view line = table.substr(at, end - at);
    at = end + 1;
    // Blank lines, including the one the raw string starts with, and '#' section headings carry no
    // fields.
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    // A line starting at column zero opens a new entry; an indented line only adds fields to the
    // previous entry.
    if (line.front() != ' ') {
      const auto colon = line.find(": ");
      // The name ends at the first ": ", or at a trailing ':' for an entry with no fields. For
      // "HTTPHeader: name value" the colon is at index 10, so the name is "HTTPHeader" and rest
      // becomes " name value", leading space included, which the tokenizer below skips.
      const auto last = line.back() == ':' ? line.size() - 1 : colon;
      // A header line with neither a ": " nor a trailing colon has no name and aborts the parse.
      if (last == std::string_view::npos) throw std::logic_error("field table: no type name in \"" + std::string(line) + "\"");
      entries.push_back({std::string(line.substr(0, last)), {}});
      // rest is whatever follows the colon; for a header ending in ':' it is empty and the entry
      // keeps no fields from this line.
      rest = line.substr(std::min(last + 1, line.size()));
    } else if (entries.empty()) {
      // An indented line with no entry yet to continue cannot belong anywhere, so it is a table
      // error.
      throw std::logic_error("field table: a continuation before the first type");
    }
    // Splits rest on runs of spaces into tokens, each one field spec such as "labels{}" or
    // "containers[Container]", appended to the latest entry; trailing spaces end the loop through
    // the npos check.
    while (!rest.empty()) {
      const auto start = rest.find_first_not_of(' ');
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      // A token runs to the next space or, for the last token of the line, to the end of rest.
      const auto stop = std::min(rest.find(' '), rest.size());
      entries.back().fields.emplace_back(rest.substr(0, stop));
      rest.remove_prefix(stop);
    }
  }

  // Pass two starts with the nodes that every entry can share, first the open node for fields
  // marked '*'. Other nodes keep pointers to these, so this relies on schema.nodes keeping its
  // elements in place as more are added.
  const FieldNode& open = schema.nodes.emplace_back(shaped(FieldNode::Shape::Open));
  // For each scalar kind one scalar node plus one list and one map whose element is that scalar,
  // so every int32 field, every "[int32]" list and every "{int32}" map point at the same three
  // nodes; nine kinds give twenty-seven nodes.
  std::map<ScalarKind, const FieldNode*> scalars, scalar_lists, scalar_maps;
  for (const auto& [name, kind] : scalar_kinds) {
    FieldNode node;
    node.scalar = kind;
    // The scalar node carries only its kind; its list and map are made right after it so they can
    // point at it.
    const FieldNode* scalar = &schema.nodes.emplace_back(std::move(node));
    scalars[kind] = scalar;
    scalar_lists[kind] = &schema.nodes.emplace_back(shaped(FieldNode::Shape::List, scalar));
    scalar_maps[kind] = &schema.nodes.emplace_back(shaped(FieldNode::Shape::Map, scalar));
  }
  // The string scalar is the default for a bare field name and also the node behind the apiVersion
  // and kind fields added to each kind.
  const FieldNode& scalar = *scalars.at(ScalarKind::String);
  // Maps each full entry name to its node; the loop below creates all of them empty before any
  // field is read, so "PodTemplateSpec: ... spec:PodSpec" can point at PodSpec although PodSpec is
  // defined on a later line.
  std::map<std::string, FieldNode*, std::less<>> types;
  for (const auto& entry : entries) {
    FieldNode node = shaped(FieldNode::Shape::Object);
    // type_name drops everything up to the first dot: "apps/v1.Deployment" gives "Deployment" and
    // "v1.Pod" gives "Pod"; for "PodSpec" find returns npos, npos + 1 wraps to 0, and the whole
    // name is kept.
    node.type_name = entry.name.substr(entry.name.find('.') + 1);
    // The node is appended before the check, but a second entry of the same name throws, so the
    // parse never completes with two nodes for one name.
    if (!types.emplace(entry.name, &schema.nodes.emplace_back(std::move(node))).second) {
      throw std::logic_error("field table: " + entry.name + " is defined twice");
    }
  }
  // Maps a scalar spelling to its kind, or nullopt when the text names a type instead; an empty
  // string matches no kind.
  const auto kind_named = [&](std::string_view name) -> std::optional<ScalarKind> {
    for (const auto& [known, kind] : scalar_kinds) {
      if (known == name) return kind;
    }
    return std::nullopt;
  };
  // Resolves a type reference against the entries; a name no entry defines throws, so a typo in
  // the table fails the first lookup instead of silently dropping a subtree. It searches with a
  // string_view, which the transparent comparator of types permits.
  const auto type_named = [&](std::string_view name) -> const FieldNode* {
    auto it = types.find(name);
    if (it == types.end()) throw std::logic_error("field table: " + std::string(name) + " is not defined");
    return it->second;
  };
  for (const auto& entry : entries) {
    // at cannot miss here, since the first loop added every entry's name.
    FieldNode& node = *types.at(entry.name);
    // Kinds receive apiVersion, kind and metadata before their listed fields, so listing any of
    // these three on a kind's line trips the duplicate check below.
    if (is_kind(entry.name)) {
      node.fields.emplace("apiVersion", &scalar);
      node.fields.emplace("kind", &scalar);
      node.fields.emplace("metadata", type_named("ObjectMeta"));
      // Only kinds are registered for builtin_fields; plain types are reachable only through the
      // fields that name them.
      out.kinds.emplace(entry.name, &node);
    }
    // Each spec is read independently; a spec naming a type resolves to the same node every time,
    // so a type used in many places is modelled once.
    for (const std::string& field : entry.fields) {
      // A spec splits at its first marker character: "restartCount:int32" gives name
      // "restartCount" and suffix ":int32", "labels{}" gives "labels" and "{}", and a bare "image"
      // has no marker, an empty suffix and stays a string.
      const auto mark = field.find_first_of(":[{*");
      const std::string name = field.substr(0, mark);
      const std::string_view suffix = mark == std::string::npos ? std::string_view() : std::string_view(field).substr(mark);
      // A field whose spec has no suffix keeps this string scalar.
      const FieldNode* child = &scalar;
      // inner is the suffix without its first and last characters, the text between brackets:
      // "[int32]" gives "int32", "{quantity}" gives "quantity"; for ":int32" it is "int3", which
      // the ':' branch never reads.
      const std::string_view inner = suffix.size() >= 2 ? suffix.substr(1, suffix.size() - 2) : std::string_view();
      // The order of tests matters: "[]" and "{}" must be caught before the bracketed cases, where
      // an empty inner matches no kind and would end in an error.
      if (suffix == "*") {
        child = &open;
      } else if (suffix == "[]") {
        child = scalar_lists.at(ScalarKind::String);
      } else if (suffix == "{}") {
        child = scalar_maps.at(ScalarKind::String);
      } else if (suffix.starts_with(':')) {
        const auto kind = kind_named(suffix.substr(1));
        child = kind ? scalars.at(*kind) : type_named(suffix.substr(1));
      } else if (suffix.starts_with('{') && suffix.ends_with('}') && kind_named(inner)) {
        child = scalar_maps.at(*kind_named(inner));
      } else if (suffix.starts_with('[') && suffix.ends_with(']')) {
        const auto kind = kind_named(inner);
        child = kind ? scalar_lists.at(*kind)
                     : &schema.nodes.emplace_back(shaped(FieldNode::Shape::List, type_named(inner)));
      } else if (!suffix.empty()) {
        // Any other marker combination, such as an unclosed "[Type" or a '*' followed by more
        // text, is refused.
        throw std::logic_error("field table: cannot read \"" + field + "\" of " + entry.name);
      }
      // emplace keeps the first mapping, so a field name repeated within one entry, continuation
      // lines included, throws rather than having its later spec ignored.
      if (!node.fields.emplace(name, child).second) {
        throw std::logic_error("field table: " + entry.name + "." + name + " is listed twice");
      }
    }
  }
  // The root is the ObjectMeta node that object_meta_fields returns, the same node every kind's
  // metadata field points at.
  schema.root = type_named("ObjectMeta");
  return out;
}

// Parses the table once, on the first call from any thread, as the language guarantees for a
// function-local static; if parse_table throws, the static stays uninitialized and the next call
// parses again.
const Builtins& builtins() {
  static const Builtins parsed = parse_table();
  return parsed;
}

}  // namespace

// Joins api_version and kind with a dot, as the table spells kinds: ("apps/v1", "Deployment")
// finds "apps/v1.Deployment", and a core kind takes the bare version, ("v1", "Pod"). A pair the
// table does not list yields nullptr; otherwise the pointer refers into the static schema.
const FieldNode* builtin_fields(std::string_view api_version, std::string_view kind) {
  const auto& kinds = builtins().kinds;
  auto it = kinds.find(std::string(api_version) + "." + std::string(kind));
  return it == kinds.end() ? nullptr : it->second;
}

// The ObjectMeta node, shared by every kind's metadata field and by the template types that embed
// metadata, such as PodTemplateSpec and JobTemplateSpec.
const FieldNode& object_meta_fields() { return *builtins().schema.root; }

}  // namespace test_api
