#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

namespace row_set {

// Canonical form: 36 characters, lower-case hexadecimal in groups of 8-4-4-4-12.
std::string uuid_text(const boost::uuids::uuid& id);

}  // namespace row_set
