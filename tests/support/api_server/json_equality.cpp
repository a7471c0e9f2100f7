#include "api_server/json_equality.h"

#include <utility>
#include <vector>

#include <boost/json.hpp>

namespace test_api {

namespace json = boost::json;

// Compares two JSON values structurally. Objects match by key regardless of member order, arrays
// match item by item, and scalars use the value's own equality. The result is false at the first
// difference found.
bool same_json(const json::value& a, const json::value& b) {
  // Pairs still to compare: a stack of its own, not recursion, holds the nesting.
  std::vector<std::pair<const json::value*, const json::value*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (const auto* object = x->if_object()) {
      const auto* other = y->if_object();
      // With equal sizes, finding each key of x in y means both objects have the same key set.
      if (other == nullptr || other->size() != object->size()) return false;
      for (const auto& member : *object) {
        const auto* found = other->if_contains(member.key());
        if (found == nullptr) return false;
        pending.emplace_back(&member.value(), found);
      }
    } else if (const auto* array = x->if_array()) {
      const auto* other = y->if_array();
      if (other == nullptr || other->size() != array->size()) return false;
      for (std::size_t i = 0; i < array->size(); ++i) pending.emplace_back(&(*array)[i], &(*other)[i]);
    } else if (y->is_structured() || *x != *y) {
      return false;
    }
  }
  return true;
}

}  // namespace test_api
