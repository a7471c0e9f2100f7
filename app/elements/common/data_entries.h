#pragma once

// The key and value maps of an object as detail pages show them, in byte order of the keys.

#include <map>
#include <string>

#include "background/entity/entity.h"

namespace elements::common::data_entries {

// The string members of a JSON object (labels, annotations, data) by key; other members are
// left out.
std::map<std::string, std::string> sorted_string_map(const kube::Value& map);

// A ConfigMap's `data` (its `binaryData` is not shown); a Secret's `data` decoded from Base64,
// a value that is not valid Base64 or not UTF-8 text becoming empty (`stringData` is not
// read); nothing for any other object. Entries whose value is not a string are left out.
std::map<std::string, std::string> data_entries(const entity::Entity& entity);

}  // namespace elements::common::data_entries
