#pragma once

// A Kubernetes resource quantity ("250m", "1.5Gi", "129e6", "123456789n").
//
// The value is kept exactly as the API server keeps it: a signed count of 10^-9 units, with
// finer precision rounded up (away from zero). The range is that of a signed 128-bit count,
// far beyond any real amount; anything larger is refused rather than wrapped.

#include <compare>
#include <cstdint>
#include <expected>
#include <string_view>

namespace kube {

enum class QuantityError {
  Empty,       // the text is empty
  Syntax,      // not in the quantity grammar
  OutOfRange,  // too large to hold, or to convert into the asked unit
};

std::string_view to_string(QuantityError error);

class Quantity {
 public:
  // Zero.
  constexpr Quantity() = default;

  // Reads the full grammar: an optional sign, digits with an optional fraction ("1", "1.5",
  // "1.", ".5"), then one suffix: decimal SI (n u m k M G T P E, or none), binary SI
  // (Ki Mi Gi Ti Pi Ei) or a decimal exponent ("e3", "E-2", "e+6"). No blanks anywhere.
  static std::expected<Quantity, QuantityError> parse(std::string_view text);

  // The exact value in units of 10^-9 (for a CPU quantity: nanocores).
  __int128 nanos() const noexcept { return nanos_; }

  std::expected<Quantity, QuantityError> checked_add(const Quantity& other) const;

  // The value rounded up (away from zero) to a whole count, as the API server's Value():
  // bytes for a memory quantity. OutOfRange beyond a signed 64-bit count.
  std::expected<std::int64_t, QuantityError> to_bytes() const;
  // The value in thousandths, rounded up (away from zero): millicores for a CPU quantity.
  std::expected<std::int64_t, QuantityError> to_millicores() const;

  friend bool operator==(const Quantity&, const Quantity&) = default;
  friend std::strong_ordering operator<=>(const Quantity&, const Quantity&) = default;

 private:
  explicit constexpr Quantity(__int128 nanos) : nanos_(nanos) {}

  __int128 nanos_ = 0;
};

}  // namespace kube
