#pragma once

// A save of edited YAML as `kubectl edit` makes it: the JSON merge patch (RFC 7386) from the
// object as the cluster has it to the edited object, so that what the user deleted is sent as
// null and removed, whoever else manages it. After the save, the fields the user deleted that
// the server's answer still holds (status, fields the server sets, defaults) are named with why.

#include <string>
#include <vector>

#include <boost/json/object.hpp>

namespace watcher::operations {

// The keys from the object's root to one field.
using FieldPath = std::vector<std::string>;

struct EditPatch {
  boost::json::object patch;
  // The fields the edit deleted (sent as null), in the order met.
  std::vector<FieldPath> removed;
};

// The merge patch from `live` to `edited`. Lists are replaced whole, as a merge patch does.
// metadata.managedFields of `live` is not compared (the editor never shows it), and a deleted
// metadata.resourceVersion is not sent (it only drops the check for a change made meanwhile).
EditPatch edit_patch(const boost::json::object& live, const boost::json::object& edited);

// The fields of `removed` that `answer` still holds.
std::vector<FieldPath> kept_fields(const std::vector<FieldPath>& removed, const boost::json::object& answer);

// "metadata.labels.team (…), status (…)": each kept field with why the server keeps it; the
// first `shown` of them, then how many more.
std::string kept_fields_text(const std::vector<FieldPath>& kept, std::size_t shown = 10);

}  // namespace watcher::operations
