/*
 * Compares values the server may store in another form than was written: RFC 3339 timestamps up to
 * the coarser of their two precisions, base64 texts by their decoded bytes, and a v1 Secret's
 * stringData entries, which the answer holds base64-encoded under data.
 */
#include "background/watcher/operations/stored_forms.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <boost/json.hpp>

#include "kube/base64.h"
#include "kube/time.h"

namespace watcher::operations {
namespace {

namespace json = boost::json;

// The fraction digits of an RFC 3339 text ("…:05.120Z" has 3).
int fraction_digits(std::string_view text) {
  // Only the digits right after the first '.' count; a text without '.' has 0.
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return 0;
  int digits = 0;
  for (std::size_t i = dot + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  return digits;
}

// Cut down to `digits` fraction digits, towards the past, as Go's time formatting cuts.
kube::Time truncated(kube::Time time, int digits) {
  std::int64_t unit = 1;
  // unit is 10 to the power 9 - digits nanoseconds: 3 digits give 1000000; 9 or more give 1,
  // leaving the time as it was.
  for (int i = digits; i < 9; ++i) unit *= 10;
  const std::int64_t nanos = time.time_since_epoch().count();
  // Adding unit before the second modulo keeps the remainder non-negative for times before the
  // epoch, so -1500 ns with a unit of 1000 becomes -2000, not -1000.
  return kube::Time(std::chrono::nanoseconds(nanos - (((nanos % unit) + unit) % unit)));
}

}  // namespace

bool same_instant(std::string_view a, std::string_view b) {
  const auto time_a = kube::parse_rfc3339(a);
  const auto time_b = kube::parse_rfc3339(b);
  if (!time_a || !time_b) return false;
  // "…:05.1Z" against "…:05.123Z" uses 1 digit, so both become .1 and are the same instant; a text
  // that does not parse makes both unequal.
  const int digits = std::min(fraction_digits(a), fraction_digits(b));
  return truncated(*time_a, digits) == truncated(*time_b, digits);
}

bool same_base64(std::string_view a, std::string_view b) {
  const auto bytes_a = kube::base64_decode(a);
  // A text that fails to decode gives false even when both texts are identical.
  if (!bytes_a) return false;
  const auto bytes_b = kube::base64_decode(b);
  return bytes_b && *bytes_a == *bytes_b;
}

bool stored_as_data(const json::object& answer, const FieldChange& change) {
  // Only a string written at stringData.<key> of a v1 Secret is checked, and it must equal the
  // bytes the answer's data.<key> decodes to.
  if (change.path.size() != 2 || change.path[0] != "stringData" || !change.value.is_string()) return false;
  if (text_at(answer, "kind") != "Secret" || text_at(answer, "apiVersion") != "v1") return false;
  const auto* data = answer.if_contains("data");
  const auto* stored = data != nullptr && data->is_object() ? data->get_object().if_contains(change.path[1]) : nullptr;
  if (stored == nullptr || !stored->is_string()) return false;
  const auto bytes = kube::base64_decode(stored->get_string());
  return bytes && *bytes == change.value.get_string();
}

bool replaced_through_string_data(const json::object& answer, const UserChanges& changes, const FieldChange& change) {
  // A null at data.<key> counts only when the same changes write stringData.<key> and the answer
  // stores that text under data.<key>.
  if (change.path.size() != 2 || change.path[0] != "data" || !change.value.is_null()) return false;
  return std::ranges::any_of(changes.fields, [&](const FieldChange& written) {
    return written.path.size() == 2 && written.path[0] == "stringData" && written.path[1] == change.path[1] &&
           stored_as_data(answer, written);
  });
}

}  // namespace watcher::operations
