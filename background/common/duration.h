#pragma once

// The text of an elapsed time: "11d 13h", "23h 59m", "1m 0s", "59s".

#include <chrono>
#include <cstdint>
#include <string>

#include <fmt/core.h>

namespace common::duration {

class FormattedDuration {
 public:
  // Keeps the whole seconds of the span, truncated toward zero.
  template <typename Rep, typename Period>
  explicit FormattedDuration(std::chrono::duration<Rep, Period> span)
      : seconds_(std::chrono::duration_cast<std::chrono::seconds>(span).count()) {}

  // Days and hours from one day, hours and minutes from one hour, minutes and seconds from
  // one minute, else seconds. A negative span (a time ahead of this machine's clock) is "0s".
  std::string to_string() const;

 private:
  std::int64_t seconds_;
};

}  // namespace common::duration

template <>
struct fmt::formatter<common::duration::FormattedDuration> : fmt::formatter<fmt::string_view> {
  fmt::format_context::iterator format(const common::duration::FormattedDuration& value,
                                       fmt::format_context& ctx) const;
};
