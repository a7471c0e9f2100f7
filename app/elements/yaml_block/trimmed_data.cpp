#include <string>
#include <string_view>
#include <vector>

#include "app/elements/yaml_block/section_text.h"

namespace elements::yaml_block {

namespace {

struct Field {
  std::string_view key;     // the record's key
  std::string_view source;  // the object's field
  // The JSON value written when the object lacks the field; empty: the key is left out.
  std::string_view absent = {};
};

// The record of the object's fields as YAML; keys are written in the order given.
std::string record(const kube::Object& object, const std::vector<Field>& fields) {
  std::string json = "{";
  for (const auto& field : fields) {
    const auto value = object[field.source];
    if (!value.exists() && field.absent.empty()) continue;
    const std::string text = value.exists() ? value.to_json() : std::string(field.absent);
    if (json.size() > 1) json += ',';
    kube::append_json_string(json, field.key);
    json += ':';
    json += text;
  }
  json += '}';
  const auto parsed = kube::Object::parse(json);
  if (!parsed) return {};
  // The record's keys are already in their order, which is also byte order.
  auto text = kube::yaml::write(parsed->value(), kube::yaml::Form::Metadata);
  return text ? std::move(*text) : std::string();
}

const std::vector<Field> ROLE_BINDING = {{"role_ref", "roleRef", R"({"apiGroup":"","kind":"","name":""})"}, {"subjects", "subjects"}};
const std::vector<Field> WEBHOOKS = {{"webhooks", "webhooks"}};

}  // namespace

std::string trimmed_data(const entity::Entity& entity) {
  if (const auto* e = entity.get_if<entity::Entity::PriorityClass>())
    return record(e->object, {{"description", "description"},
                              {"global_default", "globalDefault"},
                              {"preemption_policy", "preemptionPolicy"},
                              {"value", "value", "0"}});
  if (const auto* e = entity.get_if<entity::Entity::Role>())
    return record(e->object, {{"rules", "rules"}});
  if (const auto* e = entity.get_if<entity::Entity::ClusterRole>())
    return record(e->object,
                  {{"aggregation_rule", "aggregationRule"}, {"rules", "rules"}});
  if (const auto* e = entity.get_if<entity::Entity::RoleBinding>()) return record(e->object, ROLE_BINDING);
  if (const auto* e = entity.get_if<entity::Entity::ClusterRoleBinding>()) return record(e->object, ROLE_BINDING);
  if (const auto* e = entity.get_if<entity::Entity::RuntimeClass>())
    return record(e->object, {{"handler", "handler", R"("")"},
                              {"overhead", "overhead"},
                              {"scheduling", "scheduling"}});
  if (const auto* e = entity.get_if<entity::Entity::StorageClass>())
    return record(e->object, {{"allow_volume_expansion", "allowVolumeExpansion"},
                              {"allowed_topologies", "allowedTopologies"},
                              {"mount_options", "mountOptions"},
                              {"parameters", "parameters"},
                              {"provisioner", "provisioner", R"("")"},
                              {"reclaim_policy", "reclaimPolicy", "null"},
                              {"volume_binding_mode", "volumeBindingMode", "null"}});
  if (const auto* e = entity.get_if<entity::Entity::MutatingWebhookConfiguration>())
    return record(e->object, WEBHOOKS);
  if (const auto* e = entity.get_if<entity::Entity::ValidatingWebhookConfiguration>())
    return record(e->object, WEBHOOKS);
  return {};
}

}  // namespace elements::yaml_block
