// The fields of the built-in kinds as kube-apiserver 1.33 decodes them (k8s.io/api), for field
// validation: a field not named here is unknown and dropped. A subtree whose type is not
// modelled is open ("*"), so that no real field is ever dropped.
//
// One entry per API type: "Type: field field ...", continued on indented lines. A field is
//   name          a scalar (string, number, bool, Quantity, IntOrString, Time)
//   name:Type     an object of Type
//   name[]        a list of scalars          name[Type]  a list of Type objects
//   name{}        a map of scalars           name*       anything, unchecked
// "group/version.Kind" entries are the kinds served; each has apiVersion, kind and
// metadata:ObjectMeta besides the fields listed, and can be the type of a field too.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "api_server/field_schema.h"

namespace test_api {
namespace {

constexpr std::string_view table = R"(
# metav1
ObjectMeta: name generateName namespace selfLink uid resourceVersion generation creationTimestamp
  deletionTimestamp deletionGracePeriodSeconds labels{} annotations{} ownerReferences[OwnerReference] finalizers[]
  managedFields[ManagedFieldsEntry]
OwnerReference: apiVersion kind name uid controller blockOwnerDeletion
ManagedFieldsEntry: manager operation apiVersion time fieldsType fieldsV1* subresource
LabelSelector: matchLabels{} matchExpressions[SelectorRequirement]
SelectorRequirement: key operator values[]
Condition: type status observedGeneration lastTransitionTime reason message

# References and conditions of core/v1
ObjectReference: kind namespace name uid apiVersion resourceVersion fieldPath
LocalObjectReference: name
SecretReference: name namespace
TypedLocalObjectReference: apiGroup kind name
TypedObjectReference: apiGroup kind name namespace
TypedCondition: type status lastTransitionTime reason message
ProbedCondition: type status lastProbeTime lastTransitionTime reason message

# Pods
PodTemplateSpec: metadata:ObjectMeta spec:PodSpec
PodSpec: volumes[Volume] initContainers[Container] containers[Container] ephemeralContainers[EphemeralContainer]
  restartPolicy terminationGracePeriodSeconds activeDeadlineSeconds dnsPolicy nodeSelector{} serviceAccountName
  serviceAccount automountServiceAccountToken nodeName hostNetwork hostPID hostIPC shareProcessNamespace
  securityContext:PodSecurityContext imagePullSecrets[LocalObjectReference] hostname subdomain affinity:Affinity
  schedulerName tolerations[Toleration] hostAliases[HostAlias] priorityClassName priority dnsConfig:PodDNSConfig
  readinessGates[PodReadinessGate] runtimeClassName enableServiceLinks preemptionPolicy overhead{}
  topologySpreadConstraints[TopologySpreadConstraint] setHostnameAsFQDN os:PodOS hostUsers
  schedulingGates[PodSchedulingGate] resourceClaims[PodResourceClaim] resources:ResourceRequirements
  hostnameOverride workloadRef:WorkloadReference
Container: name image command[] args[] workingDir ports[ContainerPort] envFrom[EnvFromSource] env[EnvVar]
  resources:ResourceRequirements resizePolicy[ContainerResizePolicy] restartPolicy restartPolicyRules[ContainerRestartRule]
  volumeMounts[VolumeMount] volumeDevices[VolumeDevice] livenessProbe:Probe readinessProbe:Probe startupProbe:Probe
  lifecycle:Lifecycle terminationMessagePath terminationMessagePolicy imagePullPolicy securityContext:SecurityContext
  stdin stdinOnce tty
EphemeralContainer: name image command[] args[] workingDir ports[ContainerPort] envFrom[EnvFromSource] env[EnvVar]
  resources:ResourceRequirements resizePolicy[ContainerResizePolicy] restartPolicy restartPolicyRules[ContainerRestartRule]
  volumeMounts[VolumeMount] volumeDevices[VolumeDevice] livenessProbe:Probe readinessProbe:Probe startupProbe:Probe
  lifecycle:Lifecycle terminationMessagePath terminationMessagePolicy imagePullPolicy securityContext:SecurityContext
  stdin stdinOnce tty targetContainerName
ContainerPort: name hostPort containerPort protocol hostIP
EnvFromSource: prefix configMapRef:OptionalReference secretRef:OptionalReference
OptionalReference: name optional
EnvVar: name value valueFrom:EnvVarSource
EnvVarSource: fieldRef:ObjectFieldSelector resourceFieldRef:ResourceFieldSelector configMapKeyRef:KeySelector
  secretKeyRef:KeySelector fileKeyRef:FileKeySelector
ObjectFieldSelector: apiVersion fieldPath
ResourceFieldSelector: containerName resource divisor
KeySelector: name key optional
FileKeySelector: volumeName path key optional
ResourceRequirements: limits{} requests{} claims[ResourceClaim]
ResourceClaim: name request
ContainerResizePolicy: resourceName restartPolicy
ContainerRestartRule: action exitCodes:ContainerRestartRuleOnExitCodes
ContainerRestartRuleOnExitCodes: operator values[]
VolumeMount: name readOnly recursiveReadOnly mountPath subPath mountPropagation subPathExpr
VolumeDevice: name devicePath
Probe: exec:ExecAction httpGet:HTTPGetAction tcpSocket:TCPSocketAction grpc:GRPCAction initialDelaySeconds
  timeoutSeconds periodSeconds successThreshold failureThreshold terminationGracePeriodSeconds
ExecAction: command[]
HTTPGetAction: path port host scheme httpHeaders[HTTPHeader]
HTTPHeader: name value
TCPSocketAction: port host
GRPCAction: port service
Lifecycle: postStart:LifecycleHandler preStop:LifecycleHandler stopSignal
LifecycleHandler: exec:ExecAction httpGet:HTTPGetAction tcpSocket:TCPSocketAction sleep:SleepAction
SleepAction: seconds
SecurityContext: capabilities:Capabilities privileged seLinuxOptions:SELinuxOptions
  windowsOptions:WindowsSecurityContextOptions runAsUser runAsGroup runAsNonRoot readOnlyRootFilesystem
  allowPrivilegeEscalation procMount seccompProfile:SeccompProfile appArmorProfile:SeccompProfile
PodSecurityContext: seLinuxOptions:SELinuxOptions windowsOptions:WindowsSecurityContextOptions runAsUser runAsGroup
  runAsNonRoot supplementalGroups[] supplementalGroupsPolicy fsGroup sysctls[HTTPHeader] fsGroupChangePolicy
  seccompProfile:SeccompProfile appArmorProfile:SeccompProfile seLinuxChangePolicy
Capabilities: add[] drop[]
SELinuxOptions: user role type level
WindowsSecurityContextOptions: gmsaCredentialSpecName gmsaCredentialSpec runAsUserName hostProcess
SeccompProfile: type localhostProfile
Affinity: nodeAffinity:NodeAffinity podAffinity:PodAffinity podAntiAffinity:PodAffinity
NodeAffinity: requiredDuringSchedulingIgnoredDuringExecution:NodeSelector
  preferredDuringSchedulingIgnoredDuringExecution[PreferredSchedulingTerm]
NodeSelector: nodeSelectorTerms[NodeSelectorTerm]
NodeSelectorTerm: matchExpressions[SelectorRequirement] matchFields[SelectorRequirement]
PreferredSchedulingTerm: weight preference:NodeSelectorTerm
PodAffinity: requiredDuringSchedulingIgnoredDuringExecution[PodAffinityTerm]
  preferredDuringSchedulingIgnoredDuringExecution[WeightedPodAffinityTerm]
PodAffinityTerm: labelSelector:LabelSelector namespaces[] topologyKey namespaceSelector:LabelSelector
  matchLabelKeys[] mismatchLabelKeys[]
WeightedPodAffinityTerm: weight podAffinityTerm:PodAffinityTerm
Toleration: key operator value effect tolerationSeconds
HostAlias: ip hostnames[]
PodDNSConfig: nameservers[] searches[] options[HTTPHeader]
PodReadinessGate: conditionType
TopologySpreadConstraint: maxSkew topologyKey whenUnsatisfiable labelSelector:LabelSelector minDomains
  nodeAffinityPolicy nodeTaintsPolicy matchLabelKeys[]
PodOS: name
PodSchedulingGate: name
PodResourceClaim: name resourceClaimName resourceClaimTemplateName
WorkloadReference: name podGroup podGroupReplicaKey
PodStatus: observedGeneration phase conditions[PodCondition] message reason nominatedNodeName hostIP hostIPs[HostIP]
  podIP podIPs[HostIP] startTime initContainerStatuses[ContainerStatus] containerStatuses[ContainerStatus] qosClass
  ephemeralContainerStatuses[ContainerStatus] resize resourceClaimStatuses[PodResourceClaimStatus]
  extendedResourceClaimStatus:PodExtendedResourceClaimStatus allocatedResources{} resources:ResourceRequirements
PodCondition: type observedGeneration status lastProbeTime lastTransitionTime reason message
HostIP: ip
ContainerStatus: name state:ContainerState lastState:ContainerState ready restartCount image imageID containerID
  started allocatedResources{} resources:ResourceRequirements volumeMounts[VolumeMountStatus] user:ContainerUser
  allocatedResourcesStatus[ResourceStatus] stopSignal
ContainerState: waiting:ContainerStateWaiting running:ContainerStateRunning terminated:ContainerStateTerminated
ContainerStateWaiting: reason message
ContainerStateRunning: startedAt
ContainerStateTerminated: exitCode signal reason message startedAt finishedAt containerID
VolumeMountStatus: name mountPath readOnly recursiveReadOnly volumeStatus:VolumeStatus
VolumeStatus: image:ImageVolumeStatus
ImageVolumeStatus: imageRef
ContainerUser: linux:LinuxContainerUser
LinuxContainerUser: uid gid supplementalGroups[]
ResourceStatus: name resources[ResourceHealth]
ResourceHealth: resourceID health
PodResourceClaimStatus: name resourceClaimName
PodExtendedResourceClaimStatus: requestMappings[ContainerExtendedResourceRequest] resourceClaimName
ContainerExtendedResourceRequest: containerName resourceName requestName

# Volumes of pods and persistent volumes
Volume: name hostPath:HostPathVolumeSource emptyDir:EmptyDirVolumeSource gcePersistentDisk:GCEPersistentDiskVolumeSource
  awsElasticBlockStore:AWSElasticBlockStoreVolumeSource gitRepo:GitRepoVolumeSource secret:SecretVolumeSource
  nfs:NFSVolumeSource iscsi:ISCSIVolumeSource glusterfs:GlusterfsVolumeSource
  persistentVolumeClaim:PersistentVolumeClaimVolumeSource rbd:RBDVolumeSource flexVolume:FlexVolumeSource
  cinder:CinderVolumeSource cephfs:CephFSVolumeSource flocker:FlockerVolumeSource downwardAPI:DownwardAPIVolumeSource
  fc:FCVolumeSource azureFile:AzureFileVolumeSource configMap:ConfigMapVolumeSource
  vsphereVolume:VsphereVirtualDiskVolumeSource quobyte:QuobyteVolumeSource azureDisk:AzureDiskVolumeSource
  photonPersistentDisk:PhotonPersistentDiskVolumeSource projected:ProjectedVolumeSource
  portworxVolume:PortworxVolumeSource scaleIO:ScaleIOVolumeSource storageos:StorageOSVolumeSource
  csi:CSIVolumeSource ephemeral:EphemeralVolumeSource image:ImageVolumeSource
HostPathVolumeSource: path type
EmptyDirVolumeSource: medium sizeLimit
GCEPersistentDiskVolumeSource: pdName fsType partition readOnly
AWSElasticBlockStoreVolumeSource: volumeID fsType partition readOnly
GitRepoVolumeSource: repository revision directory
SecretVolumeSource: secretName items[KeyToPath] defaultMode optional
KeyToPath: key path mode
NFSVolumeSource: server path readOnly
ISCSIVolumeSource: targetPortal iqn lun iscsiInterface fsType readOnly portals[] chapAuthDiscovery chapAuthSession
  secretRef:LocalObjectReference initiatorName
GlusterfsVolumeSource: endpoints path readOnly
PersistentVolumeClaimVolumeSource: claimName readOnly
RBDVolumeSource: monitors[] image fsType pool user keyring secretRef:LocalObjectReference readOnly
FlexVolumeSource: driver fsType secretRef:LocalObjectReference readOnly options{}
CinderVolumeSource: volumeID fsType readOnly secretRef:LocalObjectReference
CephFSVolumeSource: monitors[] path user secretFile secretRef:LocalObjectReference readOnly
FlockerVolumeSource: datasetName datasetUUID
DownwardAPIVolumeSource: items[DownwardAPIVolumeFile] defaultMode
DownwardAPIVolumeFile: path fieldRef:ObjectFieldSelector resourceFieldRef:ResourceFieldSelector mode
FCVolumeSource: targetWWNs[] lun fsType readOnly wwids[]
AzureFileVolumeSource: secretName shareName readOnly
ConfigMapVolumeSource: name items[KeyToPath] defaultMode optional
VsphereVirtualDiskVolumeSource: volumePath fsType storagePolicyName storagePolicyID
QuobyteVolumeSource: registry volume readOnly user group tenant
AzureDiskVolumeSource: diskName diskURI cachingMode fsType readOnly kind
PhotonPersistentDiskVolumeSource: pdID fsType
ProjectedVolumeSource: sources[VolumeProjection] defaultMode
VolumeProjection: secret:KeysProjection downwardAPI:DownwardAPIProjection configMap:KeysProjection
  serviceAccountToken:ServiceAccountTokenProjection clusterTrustBundle:ClusterTrustBundleProjection
  podCertificate:PodCertificateProjection
KeysProjection: name items[KeyToPath] optional
DownwardAPIProjection: items[DownwardAPIVolumeFile]
ServiceAccountTokenProjection: audience expirationSeconds path
ClusterTrustBundleProjection: name signerName labelSelector:LabelSelector optional path
PodCertificateProjection: signerName keyType maxExpirationSeconds credentialBundlePath keyPath certificateChainPath
  userAnnotations{}
PortworxVolumeSource: volumeID fsType readOnly
ScaleIOVolumeSource: gateway system secretRef:LocalObjectReference sslEnabled protectionDomain storagePool storageMode
  volumeName fsType readOnly
StorageOSVolumeSource: volumeName volumeNamespace fsType readOnly secretRef:LocalObjectReference
CSIVolumeSource: driver readOnly fsType volumeAttributes{} nodePublishSecretRef:LocalObjectReference
EphemeralVolumeSource: volumeClaimTemplate:PersistentVolumeClaimTemplate
PersistentVolumeClaimTemplate: metadata:ObjectMeta spec:PersistentVolumeClaimSpec
ImageVolumeSource: reference pullPolicy
PersistentVolumeClaimSpec: accessModes[] selector:LabelSelector resources:VolumeResourceRequirements volumeName
  storageClassName volumeMode dataSource:TypedLocalObjectReference dataSourceRef:TypedObjectReference
  volumeAttributesClassName
VolumeResourceRequirements: limits{} requests{}
PersistentVolumeClaimStatus: phase accessModes[] capacity{} conditions[ProbedCondition] allocatedResources{}
  allocatedResourceStatuses{} currentVolumeAttributesClassName modifyVolumeStatus:ModifyVolumeStatus
ModifyVolumeStatus: targetVolumeAttributesClassName status
PersistentVolumeSpec: capacity{} gcePersistentDisk:GCEPersistentDiskVolumeSource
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
GlusterfsPersistentVolumeSource: endpoints path readOnly endpointsNamespace
RBDPersistentVolumeSource: monitors[] image fsType pool user keyring secretRef:SecretReference readOnly
ISCSIPersistentVolumeSource: targetPortal iqn lun iscsiInterface fsType readOnly portals[] chapAuthDiscovery
  chapAuthSession secretRef:SecretReference initiatorName
CinderPersistentVolumeSource: volumeID fsType readOnly secretRef:SecretReference
CephFSPersistentVolumeSource: monitors[] path user secretFile secretRef:SecretReference readOnly
FlexPersistentVolumeSource: driver fsType secretRef:SecretReference readOnly options{}
AzureFilePersistentVolumeSource: secretName shareName readOnly secretNamespace
ScaleIOPersistentVolumeSource: gateway system secretRef:SecretReference sslEnabled protectionDomain storagePool
  storageMode volumeName fsType readOnly
LocalVolumeSource: path fsType
StorageOSPersistentVolumeSource: volumeName volumeNamespace fsType readOnly secretRef:ObjectReference
CSIPersistentVolumeSource: driver volumeHandle readOnly fsType volumeAttributes{} controllerPublishSecretRef:SecretReference
  nodeStageSecretRef:SecretReference nodePublishSecretRef:SecretReference controllerExpandSecretRef:SecretReference
  nodeExpandSecretRef:SecretReference
VolumeNodeAffinity: required:NodeSelector
PersistentVolumeStatus: phase message reason lastPhaseTransitionTime

# Workloads
DeploymentSpec: replicas selector:LabelSelector template:PodTemplateSpec strategy:DeploymentStrategy minReadySeconds
  revisionHistoryLimit paused progressDeadlineSeconds
DeploymentStrategy: type rollingUpdate:RollingUpdate
RollingUpdate: maxUnavailable maxSurge
DeploymentStatus: observedGeneration replicas updatedReplicas readyReplicas availableReplicas unavailableReplicas
  terminatingReplicas conditions[DeploymentCondition] collisionCount
DeploymentCondition: type status lastUpdateTime lastTransitionTime reason message
ReplicaSetSpec: replicas minReadySeconds selector:LabelSelector template:PodTemplateSpec
ReplicaSetStatus: replicas fullyLabeledReplicas readyReplicas availableReplicas terminatingReplicas observedGeneration
  conditions[TypedCondition]
StatefulSetSpec: replicas selector:LabelSelector template:PodTemplateSpec volumeClaimTemplates[v1.PersistentVolumeClaim]
  serviceName podManagementPolicy updateStrategy:StatefulSetUpdateStrategy revisionHistoryLimit minReadySeconds
  persistentVolumeClaimRetentionPolicy:StatefulSetPersistentVolumeClaimRetentionPolicy ordinals:StatefulSetOrdinals
StatefulSetUpdateStrategy: type rollingUpdate:RollingUpdateStatefulSetStrategy
RollingUpdateStatefulSetStrategy: partition maxUnavailable
StatefulSetPersistentVolumeClaimRetentionPolicy: whenDeleted whenScaled
StatefulSetOrdinals: start
StatefulSetStatus: observedGeneration replicas readyReplicas currentReplicas updatedReplicas currentRevision
  updateRevision collisionCount conditions[TypedCondition] availableReplicas
DaemonSetSpec: selector:LabelSelector template:PodTemplateSpec updateStrategy:DaemonSetUpdateStrategy minReadySeconds
  revisionHistoryLimit
DaemonSetUpdateStrategy: type rollingUpdate:RollingUpdate
DaemonSetStatus: currentNumberScheduled numberMisscheduled desiredNumberScheduled numberReady observedGeneration
  updatedNumberScheduled numberAvailable numberUnavailable collisionCount conditions[TypedCondition]
ReplicationControllerSpec: replicas minReadySeconds selector{} template:PodTemplateSpec
ReplicationControllerStatus: replicas fullyLabeledReplicas readyReplicas availableReplicas observedGeneration
  conditions[TypedCondition]
JobSpec: parallelism completions activeDeadlineSeconds podFailurePolicy:PodFailurePolicy successPolicy:SuccessPolicy
  backoffLimit backoffLimitPerIndex maxFailedIndexes selector:LabelSelector manualSelector template:PodTemplateSpec
  ttlSecondsAfterFinished completionMode suspend podReplacementPolicy managedBy
PodFailurePolicy: rules[PodFailurePolicyRule]
PodFailurePolicyRule: action onExitCodes:PodFailurePolicyOnExitCodesRequirement
  onPodConditions[PodFailurePolicyOnPodConditionsPattern]
PodFailurePolicyOnExitCodesRequirement: containerName operator values[]
PodFailurePolicyOnPodConditionsPattern: type status
SuccessPolicy: rules[SuccessPolicyRule]
SuccessPolicyRule: succeededIndexes succeededCount
JobStatus: conditions[ProbedCondition] startTime completionTime active succeeded failed terminating completedIndexes
  failedIndexes uncountedTerminatedPods:UncountedTerminatedPods ready
UncountedTerminatedPods: succeeded[] failed[]
CronJobSpec: schedule timeZone startingDeadlineSeconds concurrencyPolicy suspend jobTemplate:JobTemplateSpec
  successfulJobsHistoryLimit failedJobsHistoryLimit
JobTemplateSpec: metadata:ObjectMeta spec:JobSpec
CronJobStatus: active[ObjectReference] lastScheduleTime lastSuccessfulTime
HorizontalPodAutoscalerSpec: scaleTargetRef:CrossVersionObjectReference minReplicas maxReplicas metrics[MetricSpec]
  behavior:HorizontalPodAutoscalerBehavior
CrossVersionObjectReference: kind name apiVersion
MetricSpec: type object:ObjectMetricSource pods:PodsMetricSource resource:ResourceMetricSource
  containerResource:ContainerResourceMetricSource external:PodsMetricSource
ObjectMetricSource: describedObject:CrossVersionObjectReference target:MetricTarget metric:MetricIdentifier
PodsMetricSource: metric:MetricIdentifier target:MetricTarget
ResourceMetricSource: name target:MetricTarget
ContainerResourceMetricSource: name target:MetricTarget container
MetricIdentifier: name selector:LabelSelector
MetricTarget: type value averageValue averageUtilization
HorizontalPodAutoscalerBehavior: scaleUp:HPAScalingRules scaleDown:HPAScalingRules
HPAScalingRules: stabilizationWindowSeconds selectPolicy policies[HPAScalingPolicy] tolerance
HPAScalingPolicy: type value periodSeconds
HorizontalPodAutoscalerStatus: observedGeneration lastScaleTime currentReplicas desiredReplicas
  currentMetrics[MetricStatus] conditions[TypedCondition]
MetricStatus: type object:ObjectMetricStatus pods:PodsMetricStatus resource:ResourceMetricStatus
  containerResource:ContainerResourceMetricStatus external:PodsMetricStatus
ObjectMetricStatus: metric:MetricIdentifier current:MetricValueStatus describedObject:CrossVersionObjectReference
PodsMetricStatus: metric:MetricIdentifier current:MetricValueStatus
ResourceMetricStatus: name current:MetricValueStatus
ContainerResourceMetricStatus: name current:MetricValueStatus container
MetricValueStatus: value averageValue averageUtilization
PodDisruptionBudgetSpec: minAvailable selector:LabelSelector maxUnavailable unhealthyPodEvictionPolicy
PodDisruptionBudgetStatus: observedGeneration disruptedPods{} disruptionsAllowed currentHealthy desiredHealthy
  expectedPods conditions[Condition]

# Services and networking
ServiceSpec: ports[ServicePort] selector{} clusterIP clusterIPs[] type externalIPs[] sessionAffinity loadBalancerIP
  loadBalancerSourceRanges[] externalName externalTrafficPolicy healthCheckNodePort publishNotReadyAddresses
  sessionAffinityConfig:SessionAffinityConfig ipFamilies[] ipFamilyPolicy allocateLoadBalancerNodePorts
  loadBalancerClass internalTrafficPolicy trafficDistribution
ServicePort: name protocol appProtocol port targetPort nodePort
SessionAffinityConfig: clientIP:ClientIPConfig
ClientIPConfig: timeoutSeconds
ServiceStatus: loadBalancer:LoadBalancerStatus conditions[Condition]
LoadBalancerStatus: ingress[LoadBalancerIngress]
LoadBalancerIngress: ip hostname ipMode ports[PortStatus]
PortStatus: port protocol error
EndpointSubset: addresses[EndpointAddress] notReadyAddresses[EndpointAddress] ports[EndpointPort]
EndpointAddress: ip hostname nodeName targetRef:ObjectReference
EndpointPort: name port protocol appProtocol
Endpoint: addresses[] conditions:EndpointConditions hostname targetRef:ObjectReference deprecatedTopology{} nodeName
  zone hints:EndpointHints
EndpointConditions: ready serving terminating
EndpointHints: forZones[LocalObjectReference] forNodes[LocalObjectReference]
IngressSpec: ingressClassName defaultBackend:IngressBackend tls[IngressTLS] rules[IngressRule]
IngressBackend: service:IngressServiceBackend resource:TypedLocalObjectReference
IngressServiceBackend: name port:ServiceBackendPort
ServiceBackendPort: name number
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
NetworkPolicyPort: protocol port endPort
NetworkPolicyPeer: podSelector:LabelSelector namespaceSelector:LabelSelector ipBlock:IPBlock
IPBlock: cidr except[]

# Cluster objects
NamespaceSpec: finalizers[]
NamespaceStatus: phase conditions[TypedCondition]
NodeSpec: podCIDR podCIDRs[] providerID unschedulable taints[Taint] configSource:NodeConfigSource externalID
Taint: key value effect timeAdded
NodeConfigSource: configMap:ConfigMapNodeConfigSource
ConfigMapNodeConfigSource: namespace name uid resourceVersion kubeletConfigKey
NodeStatus: capacity{} allocatable{} phase conditions[NodeCondition] addresses[NodeAddress]
  daemonEndpoints:NodeDaemonEndpoints nodeInfo:NodeSystemInfo images[ContainerImage] volumesInUse[]
  volumesAttached[AttachedVolume] config:NodeConfigStatus runtimeHandlers[NodeRuntimeHandler] features:NodeFeatures
NodeCondition: type status lastHeartbeatTime lastTransitionTime reason message
NodeAddress: type address
NodeDaemonEndpoints: kubeletEndpoint:DaemonEndpoint
DaemonEndpoint: Port
NodeSystemInfo: machineID systemUUID bootID kernelVersion osImage containerRuntimeVersion kubeletVersion
  kubeProxyVersion operatingSystem architecture swap:NodeSwapStatus
NodeSwapStatus: capacity
ContainerImage: names[] sizeBytes
AttachedVolume: name devicePath
NodeConfigStatus: assigned:NodeConfigSource active:NodeConfigSource lastKnownGood:NodeConfigSource error
NodeRuntimeHandler: name features:NodeRuntimeHandlerFeatures
NodeRuntimeHandlerFeatures: recursiveReadOnlyMounts userNamespaces
NodeFeatures: supplementalGroupsPolicy
EventSource: component host
EventSeries: count lastObservedTime
LimitRangeSpec: limits[LimitRangeItem]
LimitRangeItem: type max{} min{} default{} defaultRequest{} maxLimitRequestRatio{}
ResourceQuotaSpec: hard{} scopes[] scopeSelector:ScopeSelector
ScopeSelector: matchExpressions[ScopedResourceSelectorRequirement]
ScopedResourceSelectorRequirement: scopeName operator values[]
ResourceQuotaStatus: hard{} used{}
LeaseSpec: holderIdentity leaseDurationSeconds acquireTime renewTime leaseTransitions strategy preferredHolder
PolicyRule: verbs[] apiGroups[] resources[] resourceNames[] nonResourceURLs[]
AggregationRule: clusterRoleSelectors[LabelSelector]
Subject: kind apiGroup name namespace
RoleRef: apiGroup kind name
MutatingWebhook: name clientConfig:WebhookClientConfig rules[RuleWithOperations] failurePolicy matchPolicy
  namespaceSelector:LabelSelector objectSelector:LabelSelector sideEffects timeoutSeconds admissionReviewVersions[]
  reinvocationPolicy matchConditions[MatchCondition]
ValidatingWebhook: name clientConfig:WebhookClientConfig rules[RuleWithOperations] failurePolicy matchPolicy
  namespaceSelector:LabelSelector objectSelector:LabelSelector sideEffects timeoutSeconds admissionReviewVersions[]
  matchConditions[MatchCondition]
WebhookClientConfig: url service:ServiceReference caBundle
ServiceReference: namespace name path port
RuleWithOperations: operations[] apiGroups[] apiVersions[] resources[] scope
MatchCondition: name expression
RuntimeClassOverhead: podFixed{}
RuntimeClassScheduling: nodeSelector{} tolerations[Toleration]
TopologySelectorTerm: matchLabelExpressions[TopologySelectorLabelRequirement]
TopologySelectorLabelRequirement: key values[]
CSIDriverSpec: attachRequired podInfoOnMount volumeLifecycleModes[] storageCapacity fsGroupPolicy
  tokenRequests[TokenRequest] requiresRepublish seLinuxMount nodeAllocatableUpdatePeriodSeconds
TokenRequest: audience expirationSeconds

# The kinds
v1.Pod: spec:PodSpec status:PodStatus
v1.Service: spec:ServiceSpec status:ServiceStatus
v1.Endpoints: subsets[EndpointSubset]
v1.Namespace: spec:NamespaceSpec status:NamespaceStatus
v1.Node: spec:NodeSpec status:NodeStatus
v1.ConfigMap: immutable data{} binaryData{}
v1.Secret: immutable data{} stringData{} type
v1.ServiceAccount: secrets[ObjectReference] imagePullSecrets[LocalObjectReference] automountServiceAccountToken
v1.PersistentVolume: spec:PersistentVolumeSpec status:PersistentVolumeStatus
v1.PersistentVolumeClaim: spec:PersistentVolumeClaimSpec status:PersistentVolumeClaimStatus
v1.Event: involvedObject:ObjectReference reason message source:EventSource firstTimestamp lastTimestamp count type
  eventTime series:EventSeries action related:ObjectReference reportingComponent reportingInstance
v1.ResourceQuota: spec:ResourceQuotaSpec status:ResourceQuotaStatus
v1.LimitRange: spec:LimitRangeSpec
v1.ReplicationController: spec:ReplicationControllerSpec status:ReplicationControllerStatus
apps/v1.Deployment: spec:DeploymentSpec status:DeploymentStatus
apps/v1.ReplicaSet: spec:ReplicaSetSpec status:ReplicaSetStatus
apps/v1.StatefulSet: spec:StatefulSetSpec status:StatefulSetStatus
apps/v1.DaemonSet: spec:DaemonSetSpec status:DaemonSetStatus
apps/v1.ControllerRevision: data* revision
batch/v1.Job: spec:JobSpec status:JobStatus
batch/v1.CronJob: spec:CronJobSpec status:CronJobStatus
autoscaling/v2.HorizontalPodAutoscaler: spec:HorizontalPodAutoscalerSpec status:HorizontalPodAutoscalerStatus
networking.k8s.io/v1.Ingress: spec:IngressSpec status:IngressStatus
networking.k8s.io/v1.IngressClass: spec:IngressClassSpec
networking.k8s.io/v1.NetworkPolicy: spec:NetworkPolicySpec
discovery.k8s.io/v1.EndpointSlice: addressType endpoints[Endpoint] ports[EndpointPort]
storage.k8s.io/v1.StorageClass: provisioner parameters{} reclaimPolicy mountOptions[] allowVolumeExpansion
  volumeBindingMode allowedTopologies[TopologySelectorTerm]
storage.k8s.io/v1.CSIDriver: spec:CSIDriverSpec
rbac.authorization.k8s.io/v1.Role: rules[PolicyRule]
rbac.authorization.k8s.io/v1.RoleBinding: subjects[Subject] roleRef:RoleRef
rbac.authorization.k8s.io/v1.ClusterRole: rules[PolicyRule] aggregationRule:AggregationRule
rbac.authorization.k8s.io/v1.ClusterRoleBinding: subjects[Subject] roleRef:RoleRef
admissionregistration.k8s.io/v1.MutatingWebhookConfiguration: webhooks[MutatingWebhook]
admissionregistration.k8s.io/v1.ValidatingWebhookConfiguration: webhooks[ValidatingWebhook]
scheduling.k8s.io/v1.PriorityClass: value globalDefault description preemptionPolicy
node.k8s.io/v1.RuntimeClass: handler overhead:RuntimeClassOverhead scheduling:RuntimeClassScheduling
policy/v1.PodDisruptionBudget: spec:PodDisruptionBudgetSpec status:PodDisruptionBudgetStatus
coordination.k8s.io/v1.Lease: spec:LeaseSpec
)";

bool is_kind(std::string_view name) { return name.find('.') != std::string_view::npos; }

FieldNode shaped(FieldNode::Shape shape, const FieldNode* element = nullptr) {
  FieldNode node;
  node.shape = shape;
  node.element = element;
  return node;
}

struct Builtins {
  FieldSchema schema;  // its root is ObjectMeta
  std::map<std::string, const FieldNode*, std::less<>> kinds;  // "apps/v1.Deployment"
};

// The table as nodes; a type it names but does not define is a mistake in the table.
Builtins parse_table() {
  Builtins out;
  FieldSchema& schema = out.schema;
  struct Entry {
    std::string name;
    std::vector<std::string> fields;
  };
  std::vector<Entry> entries;
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = std::min(table.find('\n', at), table.size());
    const std::string_view line = table.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    if (line.front() != ' ') {
      const auto colon = line.find(": ");
      const auto last = line.back() == ':' ? line.size() - 1 : colon;
      if (last == std::string_view::npos) throw std::logic_error("field table: no type name in \"" + std::string(line) + "\"");
      entries.push_back({std::string(line.substr(0, last)), {}});
      rest = line.substr(std::min(last + 1, line.size()));
    } else if (entries.empty()) {
      throw std::logic_error("field table: a continuation before the first type");
    }
    while (!rest.empty()) {
      const auto start = rest.find_first_not_of(' ');
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      const auto stop = std::min(rest.find(' '), rest.size());
      entries.back().fields.emplace_back(rest.substr(0, stop));
      rest.remove_prefix(stop);
    }
  }

  const FieldNode& scalar = schema.nodes.emplace_back();
  const FieldNode& open = schema.nodes.emplace_back(shaped(FieldNode::Shape::Open));
  const FieldNode& scalar_list = schema.nodes.emplace_back(shaped(FieldNode::Shape::List, &scalar));
  const FieldNode& scalar_map = schema.nodes.emplace_back(shaped(FieldNode::Shape::Map, &scalar));
  std::map<std::string, FieldNode*, std::less<>> types;
  for (const auto& entry : entries) {
    if (!types.emplace(entry.name, &schema.nodes.emplace_back(shaped(FieldNode::Shape::Object))).second) {
      throw std::logic_error("field table: " + entry.name + " is defined twice");
    }
  }
  const auto type_named = [&](std::string_view name) -> const FieldNode* {
    auto it = types.find(name);
    if (it == types.end()) throw std::logic_error("field table: " + std::string(name) + " is not defined");
    return it->second;
  };
  for (const auto& entry : entries) {
    FieldNode& node = *types.at(entry.name);
    if (is_kind(entry.name)) {
      node.fields.emplace("apiVersion", &scalar);
      node.fields.emplace("kind", &scalar);
      node.fields.emplace("metadata", type_named("ObjectMeta"));
      out.kinds.emplace(entry.name, &node);
    }
    for (const std::string& field : entry.fields) {
      const auto mark = field.find_first_of(":[{*");
      const std::string name = field.substr(0, mark);
      const std::string_view suffix = mark == std::string::npos ? std::string_view() : std::string_view(field).substr(mark);
      const FieldNode* child = &scalar;
      if (suffix == "*") {
        child = &open;
      } else if (suffix == "[]") {
        child = &scalar_list;
      } else if (suffix == "{}") {
        child = &scalar_map;
      } else if (suffix.starts_with(':')) {
        child = type_named(suffix.substr(1));
      } else if (suffix.starts_with('[') && suffix.ends_with(']')) {
        child = &schema.nodes.emplace_back(shaped(FieldNode::Shape::List, type_named(suffix.substr(1, suffix.size() - 2))));
      } else if (!suffix.empty()) {
        throw std::logic_error("field table: cannot read \"" + field + "\" of " + entry.name);
      }
      if (!node.fields.emplace(name, child).second) {
        throw std::logic_error("field table: " + entry.name + "." + name + " is listed twice");
      }
    }
  }
  schema.root = type_named("ObjectMeta");
  return out;
}

const Builtins& builtins() {
  static const Builtins parsed = parse_table();
  return parsed;
}

}  // namespace

const FieldNode* builtin_fields(std::string_view api_version, std::string_view kind) {
  const auto& kinds = builtins().kinds;
  auto it = kinds.find(std::string(api_version) + "." + std::string(kind));
  return it == kinds.end() ? nullptr : it->second;
}

const FieldNode& object_meta_fields() { return *builtins().schema.root; }

}  // namespace test_api
