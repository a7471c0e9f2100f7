#pragma once

// Texts read from objects (UTF-8 views into their documents) as Qt strings; `one_line_text` for
// single-line displays, where control characters show as their escapes.

#include <string_view>

#include <QString>

#include "app/controls/outside_text.h"

namespace elements::common {

inline QString qt_text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString one_line_text(std::string_view text) { return controls::outside_text::single_line(qt_text(text)); }

}  // namespace elements::common
