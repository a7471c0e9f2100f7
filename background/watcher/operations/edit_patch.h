#pragma once

// A save of edited YAML writes the user's own changes: the JSON merge patch (RFC 7386) from the
// text as the page showed it to the text as saved (concurrent_changes.h checks it against what
// the cluster changed meanwhile). After the write, what the server did not take as written
// (deleted fields it keeps, written values it dropped or wrote otherwise) is named with why.

#include <string>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "background/watcher/operations/field_path.h"

namespace watcher::operations {

// One field the user changed: its new value, null where the user deleted it. A list counts as
// one field, as a merge patch replaces it whole.
struct FieldChange {
  FieldPath path;
  boost::json::value value;
};

struct UserChanges {
  boost::json::object patch;
  std::vector<FieldChange> fields;
};

// What the user changed from `base` to `edited`. metadata.managedFields (never shown) and
// metadata.resourceVersion (a guard, not a field one writes) are no changes of the user's.
UserChanges user_changes(const boost::json::object& base, const boost::json::object& edited);

enum class NotTakenHow {
  Kept,       // deleted by the user, still in the answer
  Defaulted,  // deleted by the user, set again by the API server to its default: done as asked
  KeptByRule, // deleted by the user, kept by a rule the API server applies to every update
              // (an allocated value, an alias): done as asked
  Dropped,    // written by the user, absent from the answer
  Changed,    // written by the user, another value in the answer
};

struct NotTaken {
  FieldPath path;
  NotTakenHow how;
};

// The changes the server's `answer` does not hold as the user made them in `edited`, the object
// as the user saved it. A key answered as null, or with an empty value where the user deleted it,
// counts as removed: the API server writes a template's zero creationTimestamp as null and
// defaults a pod's securityContext to {}. A value stored in the server's own form
// (stored_forms.h) counts as written, as does a Secret's data value deleted and written again
// through stringData; a deleted field that came back with its default (of the kind, or of
// `schema`, a custom resource's openAPIV3Schema) is named as Defaulted, one a rule of the server
// keeps (server_rules.h) as KeptByRule.
std::vector<NotTaken> not_taken(const UserChanges& changes, const boost::json::object& edited,
                                const boost::json::object& answer, const boost::json::object* schema = nullptr);

// "saved, but the server kept 1 of the deleted fields: status (…); it did not store 1 of the
// written values: spec.x (…)": each field with why; at most `shown` of each kind, then how many more.
std::string not_taken_text(const std::vector<NotTaken>& fields, std::size_t shown = 10);

}  // namespace watcher::operations
