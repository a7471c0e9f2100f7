/*
 * Formats system-clock instants as RFC 3339 UTC text, reads the seconds form back, and writes
 * elapsed durations the way kubectl prints ages. Both formatters break the instant into UTC
 * calendar fields through utc, so their date and time parts agree. parse_rfc3339 reads only the
 * six date and time numbers and ignores whatever follows the seconds.
 */
#include "api_server/time_text.h"

#include <cstdio>
#include <ctime>

#include <fmt/format.h>

namespace test_api {
namespace {

std::tm utc(Clock::time_point time) {
  const std::time_t seconds = Clock::to_time_t(time);
  std::tm parts{};
  // gmtime_r is the reentrant POSIX form, so concurrent callers do not share a static tm.
  gmtime_r(&seconds, &parts);
  return parts;
}

}  // namespace

std::string rfc3339(Clock::time_point time) {
  const std::tm t = utc(time);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min, t.tm_sec);
}

std::string rfc3339_nanos(Clock::time_point time) {
  const std::tm t = utc(time);
  // Before the epoch the remainder is negative and is shifted up by a second at the format call;
  // -0.25 s gives -250000000, printed as 750000000.
  const auto nanos =
      std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count() % 1'000'000'000;
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:09}Z", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                     t.tm_hour, t.tm_min, t.tm_sec, nanos < 0 ? nanos + 1'000'000'000 : nanos);
}

std::optional<Clock::time_point> parse_rfc3339(std::string_view text) {
  std::tm t{};
  int consumed = 0;
  const std::string copy(text);
  // sscanf returns the count of assigned fields, so anything short of all six numbers fails; the
  // %n count is not part of that total.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec, &consumed) != 6) {
    return std::nullopt;
  }
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  // timegm reads the fields as UTC and normalises out-of-range values instead of refusing them.
  return Clock::from_time_t(timegm(&t));
}

std::string human_duration(Clock::duration elapsed) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  // duration_cast truncates toward zero, so up to a second of clock skew (-1 s) still reads "0s".
  if (seconds < -1) return "<invalid>";
  if (seconds < 0) return "0s";
  if (seconds < 120) return fmt::format("{}s", seconds);
  const auto minutes = seconds / 60;
  // Worked through: 200 s is 3 minutes with 20 left over, giving "3m20s"; 7200 s is 120 minutes
  // and falls to the next branch as "120m".
  if (minutes < 10) return seconds % 60 == 0 ? fmt::format("{}m", minutes) : fmt::format("{}m{}s", minutes, seconds % 60);
  if (minutes < 180) return fmt::format("{}m", minutes);
  const auto hours = minutes / 60;
  if (hours < 8) return minutes % 60 == 0 ? fmt::format("{}h", hours) : fmt::format("{}h{}m", hours, minutes % 60);
  if (hours < 48) return fmt::format("{}h", hours);
  if (hours < 24 * 8) return hours % 24 == 0 ? fmt::format("{}d", hours / 24) : fmt::format("{}d{}h", hours / 24, hours % 24);
  if (hours < 24 * 365 * 2) return fmt::format("{}d", hours / 24);
  if (hours < 24 * 365 * 8) {
    const auto days = (hours / 24) % 365;
    return days == 0 ? fmt::format("{}y", hours / 24 / 365) : fmt::format("{}y{}d", hours / 24 / 365, days);
  }
  return fmt::format("{}y", hours / 24 / 365);
}

}  // namespace test_api
