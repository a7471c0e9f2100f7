#pragma once

// CPU and memory texts of pod and node metrics. Memory uses binary multiples under the
// labels "KB" (2^10), "MB" (2^20) and "GB" (2^30); CPU is in millicores with three decimals.
// The texts never depend on the process locale.

#include <cstdint>
#include <string>
#include <string_view>

#include "kube/quantity.h"

namespace common::memory_ext {

// Millicores with exactly three decimals, rounded to the nearest: "250.000", "123.457".
std::string to_full_cpu(const kube::Quantity& quantity);
// The same for a quantity text; "-" when the text is not a quantity.
std::string to_full_cpu(std::string_view quantity_text);

// Up to 1,048,576 bytes whole "KB", up to 104,857,600 whole "MB" (both truncated toward
// zero), above that "GB" with two decimals.
std::string to_memory_human(std::int64_t bytes);
// The same thresholds, every unit with two decimals.
std::string to_memory_human(double bytes);
// The integer form of the quantity's bytes; "-" when they exceed a signed 64-bit count.
std::string to_memory_human(const kube::Quantity& quantity);

}  // namespace common::memory_ext
