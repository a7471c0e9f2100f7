#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api_server/resource_types.h"
#include "api_server/store.h"

namespace test_api {

// Whether an Accept header asks for the server-side table form (as kubectl get does).
bool wants_table(std::string_view accept);

enum class RowObject { None, Metadata, Object };
RowObject row_object_from(std::string_view include_object);

// A meta.k8s.io/v1 Table of the objects with the columns kubectl shows for the kind.
// `list_metadata` is the JSON of the list's metadata.
std::string table_json(const ResourceType& type, const std::vector<Text>& objects, std::string_view list_metadata,
                       RowObject row_object);

}  // namespace test_api
