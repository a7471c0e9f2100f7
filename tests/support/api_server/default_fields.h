#pragma once

// Helpers of the defaulting functions: they fill what a write left unset in an object whose shape
// is not to be trusted, so a member of an unexpected type is left alone, never replaced.

#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace test_api {

// The member if it is an object (an array); null otherwise.
boost::json::object* object_at(boost::json::object& parent, std::string_view key);
const boost::json::object* object_at(const boost::json::object& parent, std::string_view key);
boost::json::array* array_at(boost::json::object& parent, std::string_view key);
// Whether the member is an array with at least one item.
bool has_items(boost::json::object& parent, std::string_view key);
// The member as an object, made an empty one first when absent or null, as Go fills a struct
// that is not a pointer; null when it holds something else.
boost::json::object* object_made(boost::json::object& parent, std::string_view key);

// Whether a pointer field is nil: absent or null.
bool absent(const boost::json::object& object, std::string_view key);
// Sets a pointer field that is absent or null.
void default_to(boost::json::object& object, std::string_view key, boost::json::value value);
// Sets a plain field that holds its zero value ("", 0) or is absent: Go cannot tell those apart.
void default_unset(boost::json::object& object, std::string_view key, boost::json::value value);
// Whether the plain field is unset in that sense.
bool unset(const boost::json::object& object, std::string_view key);

// Calls `f` with every object element of the array member `key`.
template <class F>
void for_each_object(boost::json::object& parent, std::string_view key, F&& f) {
  if (boost::json::array* items = array_at(parent, key)) {
    for (auto& item : *items) {
      if (item.is_object()) f(item.get_object());
    }
  }
}

}  // namespace test_api
