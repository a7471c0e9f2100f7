/*
 * Reproduces Go's time.Parse for the two RFC 3339 layouts, error texts included. parse walks a
 * list of chunks, each a literal prefix followed by one numeric element, consuming the input as it
 * goes and reporting the first failing element in Go's wording. Within a chunk a range error wins
 * over a syntax error, and the calendar date is checked only after every chunk has been read.
 * utc_text then writes the result in UTC, with microseconds only for the MicroTime layout.
 */
#include "api_server/go_time.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace test_api {
namespace {

constexpr std::string_view rfc3339_layout = "2006-01-02T15:04:05Z07:00";
constexpr std::string_view rfc3339_micro_layout = "2006-01-02T15:04:05.000000Z07:00";

// The elements of the two layouts, each after its literal prefix.
enum class Element { Year, Month, Day, Hour, Minute, Second, Micros, Zone };
struct Chunk {
  std::string_view prefix;
  Element element;
  std::string_view text;  // as the layout writes it
};
// Each element's prefix is matched literally before its number is read; the microsecond chunk is
// added only for MicroTime.
const std::vector<Chunk> rfc3339_chunks = {{"", Element::Year, "2006"},  {"-", Element::Month, "01"},
                                           {"-", Element::Day, "02"},    {"T", Element::Hour, "15"},
                                           {":", Element::Minute, "04"}, {":", Element::Second, "05"},
                                           {"", Element::Zone, "Z07:00"}};

// Go's time.quote: non-ASCII and control bytes as \x escapes.
std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    // Each byte is judged alone, so a multi-byte UTF-8 character becomes several \x escapes.
    if (byte >= 0x80 || byte < 0x20) {
      out += fmt::format("\\x{:02x}", byte);
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

bool digit_at(std::string_view s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// getnum: one or two digits, exactly two when `fixed`.
std::optional<int> number(std::string_view& s, bool fixed) {
  if (!digit_at(s, 0)) return std::nullopt;
  // A single digit is accepted only when not fixed: for the hour, "9:04" reads 9 and leaves ":04".
  if (!digit_at(s, 1)) {
    if (fixed) return std::nullopt;
    const int n = s[0] - '0';
    s.remove_prefix(1);
    return n;
  }
  const int n = (s[0] - '0') * 10 + (s[1] - '0');
  s.remove_prefix(2);
  return n;
}

// atoi of time's parser: an optional sign, then digits only.
std::optional<std::int64_t> go_atoi(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // At most 18 digits are allowed, so n cannot overflow int64.
  if (s.empty() || s.size() > 18) return std::nullopt;
  std::int64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return negative ? -n : n;
}

// parseNanoseconds of the first `length` bytes, the separator included; a range error's name.
std::expected<std::int64_t, std::string> nanoseconds(std::string_view value, std::size_t length) {
  // An empty error string means a syntax error; a non-empty one names the element that is out of
  // range.
  if (value[0] != '.' && value[0] != ',') return std::unexpected(std::string());
  // length counts the separator, so at most nine fraction digits are read: ".5" (length 2) gives
  // 5, multiplied by 10 eight times to 500000000 ns.
  length = std::min<std::size_t>(length, 10);
  const auto ns = go_atoi(value.substr(1, length - 1));
  if (!ns) return std::unexpected(std::string());
  // go_atoi accepts a sign, so ".-1" parses and is reported as a range error rather than a syntax
  // error.
  if (*ns < 0) return std::unexpected(std::string("fractional second"));
  std::int64_t scaled = *ns;
  for (std::size_t i = length; i < 10; ++i) scaled *= 10;
  return scaled;
}

struct Parsed {
  std::chrono::sys_seconds seconds;
  std::int64_t nanos = 0;
};

std::expected<Parsed, std::string> parse(std::string_view layout, std::string_view input, bool micro) {
  const std::string whole = "parsing time " + quote(input);
  const auto cannot = [&](std::string_view value_element, std::string_view layout_element) {
    return std::unexpected(whole + " as " + quote(layout) + ": cannot parse " + quote(value_element) + " as " +
                           quote(layout_element));
  };
  const auto out_of_range = [&](std::string_view what) { return std::unexpected(whole + ": " + std::string(what) + " out of range"); };
  std::vector<Chunk> chunks = rfc3339_chunks;
  // end() - 1 puts the Micros chunk just before Zone.
  if (micro) chunks.insert(chunks.end() - 1, Chunk{"", Element::Micros, ".000000"});
  std::string_view value = input;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offset = 0;
  std::int64_t nanos = 0;
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const Chunk& chunk = chunks[c];
    for (char expected : chunk.prefix) {
      if (value.empty() || value[0] != expected) return cannot(value, chunk.prefix);
      value.remove_prefix(1);
    }
    // hold keeps the text from the element's start, for the "cannot parse" message.
    const std::string_view hold = value;
    std::string range;
    bool bad = false;
    // getnum, then the range of the element.
    const auto read_number = [&](int& out, bool fixed, int least, int most, std::string_view name) {
      const auto n = number(value, fixed);
      bad = !n;
      out = n.value_or(0);
      // An out-of-range value still consumes its digits; after the switch, the range error is
      // checked before bad.
      if (n && (out < least || out > most)) range = name;
    };
    const auto read_fraction = [&](std::size_t length) {
      const auto ns = nanoseconds(value, length);
      if (ns) {
        nanos = *ns;
      } else if (ns.error().empty()) {
        bad = true;
      } else {
        range = ns.error();
      }
      // The fraction's bytes are consumed even on failure, since any error is returned right after
      // the switch.
      value.remove_prefix(length);
    };
    switch (chunk.element) {
      case Element::Year: {
        // The first character must be a digit, so go_atoi cannot take a sign there, and all four
        // must be digits.
        const auto n = value.size() >= 4 && digit_at(value, 0) ? go_atoi(value.substr(0, 4)) : std::nullopt;
        bad = !n;
        if (n) {
          year = static_cast<int>(*n);
          value.remove_prefix(4);
        }
        break;
      }
      case Element::Month:
        read_number(month, true, 1, 12, "month");
        break;
      case Element::Day:
        // Any two digits here; the date as a whole is checked at the end.
        read_number(day, true, 0, 99, "");
        break;
      case Element::Hour:
        read_number(hour, false, 0, 23, "hour");
        break;
      case Element::Minute:
        read_number(minute, true, 0, 59, "minute");
        break;
      case Element::Second: {
        read_number(second, true, 0, 59, "second");
        if (bad || !range.empty()) break;
        // A fraction the layout does not have is read all the same.
        if (!micro && value.size() >= 2 && (value[0] == '.' || value[0] == ',') && digit_at(value, 1)) {
          std::size_t length = 2;
          while (digit_at(value, length)) ++length;
          read_fraction(length);
        }
        break;
      }
      case Element::Micros: {
        // The separator and six digits make seven bytes, which must all be present before they are
        // read.
        if (value.size() < 7) {
          bad = true;
          break;
        }
        read_fraction(7);
        break;
      }
      case Element::Zone: {
        if (!value.empty() && value[0] == 'Z') {
          value.remove_prefix(1);
          break;
        }
        // A numeric offset has the fixed six-byte form ±hh:mm.
        if (value.size() < 6 || value[3] != ':') {
          bad = true;
          break;
        }
        std::string_view hh = value.substr(1, 2), mm = value.substr(4, 2);
        const char sign = value[0];
        value.remove_prefix(6);
        const auto h = number(hh, true);
        const auto m = h ? number(mm, true) : std::nullopt;
        bad = !h || !m || (sign != '+' && sign != '-');
        // Offsets up to 24 hours and 60 minutes pass, so "+24:00" is accepted.
        if (h && *h > 24) range = "time zone offset hour";
        if (m && *m > 60) range = "time zone offset minute";
        // The offset is in seconds east of UTC: "-05:30" gives -(5*60+30)*60 = -19800.
        offset = (h.value_or(0) * 60 + m.value_or(0)) * 60 * (sign == '-' ? -1 : 1);
        break;
      }
    }
    if (!range.empty()) return out_of_range(range);
    if (bad) return cannot(hold, chunk.text);
  }
  // Anything left after the zone is reported as extra text.
  if (!value.empty()) return std::unexpected(whole + ": extra text: " + quote(value));
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // year_month_day::ok rejects day 0 and days past the month's end, such as 02-30, and these are
  // reported as the day out of range.
  if (!date.ok()) return out_of_range("day");
  const sys_seconds local = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
  // Subtracting the offset turns local time into UTC: 12:00+02:00 becomes 10:00Z.
  return Parsed{local - seconds(offset), nanos};
}

std::string utc_text(const Parsed& t, bool micro) {
  using namespace std::chrono;
  const sys_days days = floor<std::chrono::days>(t.seconds);
  const year_month_day date(days);
  const hh_mm_ss clock(t.seconds - days);
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                clock.hours().count(), clock.minutes().count(), clock.seconds().count());
  // Nanoseconds are cut down to microseconds; without micro the fraction is not written at all.
  if (micro) out += fmt::format(".{:06}", t.nanos / 1000);
  return out + "Z";
}

}  // namespace

std::expected<std::string, std::string> canonical_time(std::string_view text) {
  auto parsed = parse(rfc3339_layout, text, false);
  if (!parsed) return std::unexpected(parsed.error());
  return utc_text(*parsed, false);
}

std::expected<std::string, std::string> canonical_micro_time(std::string_view text) {
  auto parsed = parse(rfc3339_micro_layout, text, true);
  if (!parsed) return std::unexpected(parsed.error());
  return utc_text(*parsed, true);
}

}  // namespace test_api
