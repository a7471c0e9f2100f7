#pragma once

// resource.Quantity as kube-apiserver decodes and re-serialises it (apimachinery's
// pkg/api/resource): ParseQuantity, then the form MarshalJSON writes.

#include <expected>
#include <string>
#include <string_view>

namespace test_api {

// The canonical text of a quantity ("1.5Gi" is "1536Mi", "0.5" is "500m"), or ParseQuantity's
// error text.
std::expected<std::string, std::string> canonical_quantity(std::string_view text);

}  // namespace test_api
