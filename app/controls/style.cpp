/*
 * Builds the dark theme's colours and maps row states to their status colours. p3 converts each
 * Display P3 triple to sRGB through one transform shared by all calls. Style::dark therefore fills
 * every group with already converted values before any view copies the result.
 */
#include "app/controls/style.h"

#include <QColorSpace>
#include <QColorTransform>

namespace controls::style {

QColor p3(int red, int green, int blue) {
  // Made on first use and reused by every later call.
  static const QColorTransform to_srgb =
      QColorSpace(QColorSpace::DisplayP3).transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
  // Components are scaled to 0–1 floats, mapped into sRGB, and returned as an ordinary RGB colour.
  return to_srgb.map(QColor::fromRgbF(static_cast<float>(red / 255.0), static_cast<float>(green / 255.0),
                                      static_cast<float>(blue / 255.0)))
      .toRgb();
}

QColor system_gray() { return QColor(128, 128, 128); }

Style Style::dark() {
  const QColor white(255, 255, 255);
  const QColor gray = system_gray();
  const QColor red(255, 59, 48);  // the platform's system red
  QColor gray_30 = gray;
  // Alpha becomes 0.3 × 255, about 77, while red, green and blue stay 128.
  gray_30.setAlphaF(0.3f);
  // Fully transparent; the table's grid takes this value.
  const QColor clear(0, 0, 0, 0);

  Style style;
  style.background = p3(31, 33, 35);
  // Braced lists fill each group's fields in declaration order: here pending, running, failed,
  // terminating.
  style.status = {p3(197, 145, 114), p3(91, 134, 87), p3(168, 78, 75), gray};
  style.table = {p3(35, 37, 39), clear, p3(45, 47, 54), p3(105, 105, 105),
                 p3(35, 37, 39), white, p3(78, 143, 218), gray_30};
  style.font_size = 13.0;
  style.detail = {white, gray, red, p3(39, 40, 43), p3(43, 45, 48), {QColor(0, 255, 0), QColor(255, 0, 0)}};
  style.outline = {white, white, p3(45, 47, 54)};
  style.path = {white, p3(47, 45, 46), p3(105, 105, 105)};
  style.menu_text = white;
  style.tabs = {white, p3(31, 33, 35), p3(58, 81, 113), p3(105, 105, 105), white, p3(68, 90, 120)};
  style.toolbar = {p3(235, 235, 235)};
  style.workspace = {{p3(47, 49, 51), p3(105, 105, 105)}, p3(25, 27, 29)};
  // modal and checkbox reuse the four-field StatusColor, so their values land in fields named
  // pending, running, failed and terminating.
  style.modal = {white, gray, p3(105, 105, 105), white};
  style.checkbox = {white, p3(31, 33, 35), gray, red};
  style.source = {p3(188, 190, 196), p3(75, 80, 89), p3(207, 142, 109), p3(106, 171, 115), p3(42, 172, 184)};
  style.selected = p3(58, 81, 113);
  // Brighter than the blue of the sheets' buttons, so that it shows beside them as on the dark
  // backgrounds.
  style.focus = p3(100, 180, 255);
  return style;
}

// Pending and Unknown leave the switch and share the pending colour. Any value not listed ends at
// the same return.
const QColor& Style::state_color(row_set::State::Kind kind) const {
  switch (kind) {
    case row_set::State::Kind::Running:
      return status.running;
    case row_set::State::Kind::Failed:
      return status.failed;
    case row_set::State::Kind::Terminating:
      return status.terminating;
    case row_set::State::Kind::Pending:
    case row_set::State::Kind::Unknown:
      break;
  }
  return status.pending;
}

}  // namespace controls::style
