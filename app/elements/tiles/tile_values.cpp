#include "app/elements/tiles/tile_values.h"

#include <chrono>

#include <fmt/chrono.h>
#include <fmt/core.h>

#include "app/elements/common/qt_text.h"
#include "kube/object_fields.h"

namespace elements::tiles::values {

std::string time_text(kube::Time time) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  std::string out = fmt::format("{:%Y-%m-%d %H:%M:%S}", seconds);
  if (const auto fraction = (time - seconds).count(); fraction != 0) {
    std::string digits = fmt::format("{:09d}", fraction);
    digits.erase(digits.find_last_not_of('0') + 1);
    out += '.' + digits;
  }
  return out + " UTC";
}

std::string time_or(const kube::Value& field, std::string_view fallback) {
  if (const auto time = kube::time_field(field)) return time_text(*time);
  return std::string(fallback);
}

std::string text_or(const kube::Value& field, std::string_view fallback) {
  return std::string(field.string().value_or(fallback));
}

std::string integer_or(const kube::Value& field, std::string_view fallback) {
  if (const auto number = field.int64()) return std::to_string(*number);
  return std::string(fallback);
}

std::string joined(const kube::Value& array, std::string_view separator) {
  std::string out;
  bool first = true;
  for (const auto item : array.items()) {
    const auto text = item.string();
    if (!text) continue;
    if (!first) out += separator;
    first = false;
    out += *text;
  }
  return out;
}

TileTypeView text(std::string caption, std::string value) {
  return TileTypeView{TileTypeView::Text{std::move(caption), std::move(value)}};
}

TileTypeView lines_text(std::string caption, const std::vector<std::string>& lines) {
  std::string value;
  for (const auto& line : lines) {
    if (&line != &lines.front()) value += '\n';
    value += common::one_line_text(line).toStdString();
  }
  return TileTypeView{TileTypeView::Text{std::move(caption), std::move(value), true}};
}

}  // namespace elements::tiles::values
