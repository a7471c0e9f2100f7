#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace test_api {

using Clock = std::chrono::system_clock;

// "2026-01-02T03:04:05Z", or with nine fraction digits as log timestamps carry them.
std::string rfc3339(Clock::time_point time);
std::string rfc3339_nanos(Clock::time_point time);
std::optional<Clock::time_point> parse_rfc3339(std::string_view text);

// Elapsed time as kubectl prints ages: "45s", "3m20s", "5h", "12d", "2y30d".
std::string human_duration(Clock::duration elapsed);

}  // namespace test_api
