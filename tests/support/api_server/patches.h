#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace test_api {

// RFC 7386: objects merge, null removes, everything else replaces.
void merge_patch(boost::json::value& target, const boost::json::value& patch);

// The strategic form as far as clients send it: lists whose elements all carry a "name" merge
// by name ("$patch": "delete" removes one), directives other clients add are ignored.
void strategic_merge_patch(boost::json::value& target, const boost::json::value& patch);

// Server-side apply of `applied` by `manager` onto `live` (an empty object for a new one):
// the fields other managers own with another value are conflicts, refused unless `forced`,
// in which case their ownership moves. Returns the conflict message, empty on success.
struct ApplyConflict {
  std::string message;
  std::vector<std::pair<std::string, std::string>> causes;  // (message, field)
};
std::optional<ApplyConflict> server_side_apply(boost::json::object& live, const boost::json::object& applied,
                                               const std::string& manager, bool forced, const std::string& now);

// Records an ordinary write (create, update, patch) by `manager` as kube-apiserver's field
// manager does, from the object `before` it (empty for a create) and the object written: the
// writer comes to own what it added or changed, and every manager loses what the write changed
// or removed; fields left as they were keep their owners.
void record_update(boost::json::object& object, const boost::json::object& before, const std::string& manager,
                   const std::string& now);

}  // namespace test_api
