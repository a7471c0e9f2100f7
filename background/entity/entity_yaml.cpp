/*
 * Renders an entity as YAML text in one of three forms: a custom resource entity's whole object,
 * another value's held object, or only the metadata. metadata_yaml writes the stored metadata
 * value when it exists and otherwise reparses the metadata's JSON.
 */
#include "background/entity/entity_yaml.h"

namespace entity {

namespace {

std::expected<std::string, kube::yaml::YamlError> metadata_yaml(const kube::ObjectMeta& meta) {
  if (const auto whole = meta.value(); whole.exists()) return kube::yaml::write(whole, kube::yaml::Form::Metadata);
  const auto fields = kube::Object::parse(meta.to_json());
  // A parse failure becomes a YamlError that carries only the parser's message.
  if (!fields) return std::unexpected(kube::yaml::YamlError{fields.error().message});
  return kube::yaml::write(fields->value(), kube::yaml::Form::Metadata);
}

}  // namespace

std::expected<std::string, kube::yaml::YamlError> to_yaml(const Entity& entity) {
  // This check comes before the visit because this alternative also has an object member, and the
  // generic branch would write it in Object form instead of CustomResource form.
  if (const auto* custom = entity.get_if<Entity::CustomResourceDefinitionEntity>())
    return kube::yaml::write(custom->object.value(), kube::yaml::Form::CustomResource);
  return std::visit(
      [&]<typename T>(const T& value) -> std::expected<std::string, kube::yaml::YamlError> {
        // The list of a definition's resources writes only the metadata of its object.
        if constexpr (requires { value.object; } && !std::is_same_v<T, Entity::CustomResourceDefinitionEntityList>)
          return kube::yaml::write(value.object.value(), kube::yaml::Form::Object);
        else
          return metadata_yaml(entity.metadata());
      },
      entity.variant());
}

}  // namespace entity
