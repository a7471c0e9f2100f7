#pragma once

// Texts read from objects (UTF-8 views into their documents) as Qt strings.

#include <string_view>

#include <QString>

namespace elements::common {

inline QString qt_text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace elements::common
