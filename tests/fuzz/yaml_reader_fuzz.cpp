// The YAML reader on any text: it answers valid JSON or an error, and what it reads
// writes as YAML that reads back as the same value.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kube/object.h"
#include "kube/yaml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto json = kube::yaml::to_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!json) return 0;
  const auto object = kube::Object::parse(*json);
  if (!object) std::abort();  // the reader must only produce valid JSON
  const auto yaml = kube::yaml::write(object->value(), kube::yaml::Form::Metadata);
  if (!yaml) std::abort();
  const auto back = kube::yaml::to_json(*yaml);
  if (!back) std::abort();
  const auto reread = kube::Object::parse(*back);
  if (!reread || !(reread->value() == object->value())) std::abort();
  return 0;
}
