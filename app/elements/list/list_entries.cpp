#include <algorithm>
#include <string_view>

#include <fmt/core.h>

#include "app/elements/list/list.h"

namespace elements::list {

namespace {

const kube::Object* container_of(const entity::Entity& entity) {
  if (const auto* c = entity.get_if<entity::Entity::Container>()) return &c->container;
  if (const auto* c = entity.get_if<entity::Entity::ContainerWithMetric>()) return &c->container;
  return nullptr;
}

std::string text(std::string_view value) { return std::string(value); }

std::string port_text(const kube::Value& port, std::string_view number_key) {
  return fmt::format("{}/{}", port[number_key].int64().value_or(0), port["protocol"].string_or("TCP"));
}

void ports(std::vector<Entry>& out, const kube::Value& list, std::string_view number_key) {
  for (const auto& port : list.items())
    out.emplace_back(text(port["name"].string_or("(no name)")), port_text(port, number_key));
}

std::string variable_text(const kube::Value& variable) {
  if (const auto value = variable["value"].string()) return text(*value);
  const auto from = variable["valueFrom"];
  if (const auto ref = from["fieldRef"]; ref.exists())
    return fmt::format("fieldRef({})", ref["fieldPath"].string_or(""));
  if (const auto ref = from["configMapKeyRef"]; ref.exists())
    return fmt::format("from ConfigMap {} ({})", ref["name"].string_or(""), ref["key"].string_or(""));
  if (const auto ref = from["secretKeyRef"]; ref.exists())
    return fmt::format("from Secret {} ({})", ref["name"].string_or(""), ref["key"].string_or(""));
  if (const auto ref = from["resourceFieldRef"]; ref.exists())
    return fmt::format("resourceFieldRef {} ({})", ref["containerName"].string_or(""), ref["resource"].string_or(""));
  // A variable without a value is set to the empty text.
  return {};
}

void collect(ListKind kind, const entity::Entity& entity, std::vector<Entry>& out) {
  switch (kind) {
    case ListKind::ContainerPorts:
      if (const auto* c = container_of(entity)) ports(out, (*c)["ports"], "containerPort");
      return;
    case ListKind::ServicePorts:
      if (const auto* s = entity.get_if<entity::Entity::Service>()) ports(out, s->object.spec()["ports"], "port");
      return;
    case ListKind::EndpointPorts:
      if (const auto* e = entity.get_if<entity::Entity::EndpointSlice>()) ports(out, e->object["ports"], "port");
      return;
    case ListKind::EnvironmentVariables:
      if (const auto* c = container_of(entity)) {
        for (const auto& variable : (*c)["env"].items())
          out.emplace_back(text(variable["name"].string_or("")), variable_text(variable));
      }
      return;
    case ListKind::Volumes:
      if (const auto* c = container_of(entity)) {
        for (const auto& mount : (*c)["volumeMounts"].items()) {
          const bool read_only = mount["readOnly"].boolean().value_or(false);
          out.emplace_back(fmt::format("{} ({})", mount["name"].string_or(""), read_only ? "read-only" : "rw"),
                           text(mount["mountPath"].string_or("")));
        }
      }
      return;
    case ListKind::IngressRules:
      if (const auto* i = entity.get_if<entity::Entity::Ingress>()) {
        for (const auto& rule : i->object.spec()["rules"].items()) {
          const auto host = text(rule["host"].string_or("(no host)"));
          for (const auto& path : rule["http"]["paths"].items()) {
            const auto service = path["backend"]["service"];
            out.emplace_back(host, fmt::format("{} -> {}:{}", path["path"].string_or(""),
                                               service["name"].string_or(""),
                                               service["port"]["number"].int64().value_or(0)));
          }
        }
      }
      return;
  }
}

}  // namespace

std::vector<Entry> entries(ListKind kind, const entity::Entity& entity) {
  std::vector<Entry> out;
  collect(kind, entity, out);
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
  return out;
}

}  // namespace elements::list
