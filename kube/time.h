#pragma once

// RFC 3339 date-times as the Kubernetes API writes them ("2024-05-01T12:00:00Z",
// "2024-05-01T12:00:00.123456Z", "2024-05-01T14:00:00+02:00").

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kube {

using Time = std::chrono::sys_time<std::chrono::nanoseconds>;

// Strict: a full date, "T" or "t" (or a space), a full time with optional fraction of
// up to nine digits, and "Z"/"z" or a numeric offset. Anything else is nullopt.
std::optional<Time> parse_rfc3339(std::string_view text) noexcept;

// UTC with "Z"; the fraction only when it is not zero, without trailing zeros.
std::string format_rfc3339(Time time);

}  // namespace kube
