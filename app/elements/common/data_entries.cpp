#include "app/elements/common/data_entries.h"

#include <utility>

#include <QStringDecoder>

#include "kube/base64.h"

namespace elements::common::data_entries {

namespace {

bool is_utf8(const std::string& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decoder.hasError();
}

std::string secret_text(std::string_view base64) {
  auto bytes = kube::base64_decode(base64);
  if (!bytes || !is_utf8(*bytes)) return {};
  return std::move(*bytes);
}

}  // namespace

std::map<std::string, std::string> sorted_string_map(const kube::Value& map) {
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : map.members()) {
    if (const auto text = value.string()) out.insert_or_assign(std::string(key), std::string(*text));
  }
  return out;
}

std::map<std::string, std::string> data_entries(const entity::Entity& entity) {
  std::map<std::string, std::string> out;
  if (const auto* config_map = entity.get_if<entity::Entity::ConfigMap>()) {
    out = sorted_string_map(config_map->object["data"]);
  } else if (const auto* secret = entity.get_if<entity::Entity::Secret>()) {
    for (const auto& [key, value] : secret->object["data"].members()) {
      if (const auto text = value.string()) out.insert_or_assign(std::string(key), secret_text(*text));
    }
  }
  return out;
}

}  // namespace elements::common::data_entries
