#pragma once

// metav1.Time and metav1.MicroTime as kube-apiserver decodes and re-serialises them: Go's
// time.Parse with the RFC 3339 layout (RFC3339Micro for MicroTime), written back in UTC.

#include <expected>
#include <string>
#include <string_view>

namespace test_api {

// "2024-05-01T12:00:00+02:00" is "2024-05-01T10:00:00Z" (a fraction is dropped); the error is
// time.ParseError's text.
std::expected<std::string, std::string> canonical_time(std::string_view text);
// The same with six fraction digits, which the text must have: "2024-05-01T10:00:00.000000Z".
std::expected<std::string, std::string> canonical_micro_time(std::string_view text);

}  // namespace test_api
