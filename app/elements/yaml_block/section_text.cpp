#include "app/elements/yaml_block/section_text.h"

#include <string_view>

namespace elements::yaml_block {

namespace {

std::expected<std::string, kube::yaml::YamlError> yaml_of(const kube::Value& value) {
  return kube::yaml::write(value, kube::yaml::Form::Metadata);
}

// The section, or its type's empty default when the object has none.
std::expected<std::string, kube::yaml::YamlError> section_or_default(const kube::Value& section,
                                                                     std::string_view default_json) {
  if (section.exists() && !section.is_null()) return yaml_of(section);
  const auto fallback = kube::Object::parse(default_json);
  if (!fallback) return std::unexpected(kube::yaml::YamlError{fallback.error().message});
  return yaml_of(fallback->value());
}

constexpr std::string_view EMPTY = "{}";

}  // namespace

std::expected<std::string, kube::yaml::YamlError> section_text(HideBlockKind kind, const entity::Entity& entity) {
  const bool spec = kind == HideBlockKind::Spec;
  const bool status = kind == HideBlockKind::Status;
  if (const auto* e = entity.get_if<entity::Entity::ResourceQuota>()) {
    if (spec) return section_or_default(e->object.spec(), EMPTY);
    if (status) return section_or_default(e->object.status(), EMPTY);
  } else if (const auto* e = entity.get_if<entity::Entity::LimitRange>()) {
    if (spec) return section_or_default(e->object.spec(), R"({"limits":[]})");
  } else if (const auto* e = entity.get_if<entity::Entity::PodDisruptionBudget>()) {
    if (spec) return section_or_default(e->object.spec(), EMPTY);
    if (status)
      return section_or_default(e->object.status(),
                                R"({"currentHealthy":0,"desiredHealthy":0,"disruptionsAllowed":0,"expectedPods":0})");
  } else if (const auto* e = entity.get_if<entity::Entity::IngressClass>()) {
    if (spec) return section_or_default(e->object.spec(), EMPTY);
  } else if (const auto* e = entity.get_if<entity::Entity::NetworkPolicy>()) {
    if (spec) return section_or_default(e->object.spec(), R"({"podSelector":{}})");
  } else if (const auto* e = entity.get_if<entity::Entity::CustomResourceDefinitionEntity>()) {
    if (spec || status) {
      const auto member = e->object[spec ? "spec" : "status"];
      if (!member.exists()) return std::string("-");
      return yaml_of(member);
    }
  } else if (kind == HideBlockKind::Data) {
    return trimmed_data(entity);
  }
  return std::string();
}

}  // namespace elements::yaml_block
