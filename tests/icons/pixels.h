#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <span>

namespace icons_test {

// Pixels with any coverage.
inline int painted_pixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  }
  return count;
}

// Pixels drawn in (nearly) the given colour at (nearly) full coverage.
inline int pixels_of(const QImage& image, QColor color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = QColor::fromRgba(image.pixel(x, y));
      const bool near = std::abs(pixel.red() - color.red()) < 8 && std::abs(pixel.green() - color.green()) < 8 &&
                        std::abs(pixel.blue() - color.blue()) < 8;
      count += near && pixel.alpha() > 245 ? 1 : 0;
    }
  }
  return count;
}

inline QImage image_of(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

}  // namespace icons_test
