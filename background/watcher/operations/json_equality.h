#pragma once

// Equality of JSON values in time linear in their size, whatever their nesting. Boost.JSON's
// own operator== copies each member of the objects it compares (1.81), which takes time and
// memory quadratic in the nesting: minutes for an object nested 10,000 levels.

#include <boost/json/fwd.hpp>

namespace watcher::operations {

// What boost::json::value's operator== answers: same kinds (an int64 and a uint64 of the same
// number alike), equal scalars, members regardless of order.
bool same_json(const boost::json::value& a, const boost::json::value& b);

}  // namespace watcher::operations
