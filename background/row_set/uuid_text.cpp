#include "background/row_set/uuid_text.h"

#include <boost/uuid/uuid_io.hpp>

namespace row_set {

// Kept out of the header: uuid_io pulls in the stream headers.
std::string uuid_text(const boost::uuids::uuid& id) { return boost::uuids::to_string(id); }

}  // namespace row_set
