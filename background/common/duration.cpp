/*
 * Builds the text of a duration from its whole seconds, showing only the two largest units that
 * apply, and lets fmt print it as a string.
 */
#include "background/common/duration.h"

#include <fmt/format.h>

namespace common::duration {

std::string FormattedDuration::to_string() const {
  if (seconds_ <= 0) return "0s";
  const std::int64_t days = seconds_ / 86'400;
  // For example, 90061 seconds gives 1 day, 25 % 24 = 1 hour, 1501 % 60 = 1 minute and 1 second,
  // which prints as "1d 1h".
  const std::int64_t hours = seconds_ / 3'600 % 24;
  const std::int64_t minutes = seconds_ / 60 % 60;
  const std::int64_t seconds = seconds_ % 60;
  if (days > 0) return fmt::format("{}d {}h", days, hours);
  if (hours > 0) return fmt::format("{}h {}m", hours, minutes);
  if (minutes > 0) return fmt::format("{}m {}s", minutes, seconds);
  return fmt::format("{}s", seconds);
}

}  // namespace common::duration

fmt::format_context::iterator fmt::formatter<common::duration::FormattedDuration>::format(
    const common::duration::FormattedDuration& value, fmt::format_context& ctx) const {
  return fmt::formatter<fmt::string_view>::format(value.to_string(), ctx);
}
