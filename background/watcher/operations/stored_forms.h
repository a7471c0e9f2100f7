#pragma once

// How the API server stores a value written in another form than its own: a time in UTC at
// the field's precision, base64 as it encodes the bytes again, a Secret's stringData folded into data.
// A value stored so is taken as written.

#include <string_view>

#include <boost/json/object.hpp>

#include "background/watcher/operations/edit_patch.h"

namespace watcher::operations {

// Two RFC 3339 times of the same instant, compared at the precision of the one with fewer
// fraction digits: metav1.Time keeps whole seconds ("…T10:00:00.5+02:00" is stored as
// "…T08:00:00Z").
bool same_instant(std::string_view a, std::string_view b);

// Two base64 texts of the same bytes: they may differ in line breaks and blanks, and in the
// bits of the last character that padding leaves unused, which Go's decoder ignores ("QR==" is
// stored as "QQ==", the byte "A").
bool same_base64(std::string_view a, std::string_view b);

// Whether `change` wrote a key of a Secret's stringData that the `answer` holds in its data
// with those bytes: the API server folds stringData into data and never returns it.
bool stored_as_data(const boost::json::object& answer, const FieldChange& change);

// Whether `change` deleted a key of a Secret's data that `changes` wrote again through stringData,
// and the `answer` holds the written bytes there: a value replaced, as asked.
bool replaced_through_string_data(const boost::json::object& answer, const UserChanges& changes,
                                  const FieldChange& change);

}  // namespace watcher::operations
