/*
 * Turns embedded image bytes into icons. Bytes that start with the PNG signature are decoded to a
 * bitmap, and any other bytes go to SvgIconEngine. Bytes that cannot be decoded end the program
 * through fatal. window_icon scales one PNG ahead of time to seven fixed sizes.
 */
#include "app/symbols/embedded_image.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <memory>

#include "app/symbols/svg_icon_engine.h"
#include "log/fatal.h"

namespace app::symbols {
namespace {

constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool is_png(std::span<const std::uint8_t> bytes) {
  // Input shorter than the signature counts as not PNG, so an empty span takes the SVG path.
  return bytes.size() >= PNG_SIGNATURE.size() && std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), bytes.begin());
}

QImage decoded_png(std::span<const std::uint8_t> bytes) {
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QImage image = QImage::fromData(data, "PNG");
  if (image.isNull()) fatal("cannot decode an embedded PNG image");
  return image;
}

}  // namespace

QIcon image_icon(std::span<const std::uint8_t> bytes) {
  if (is_png(bytes)) return QIcon(QPixmap::fromImage(decoded_png(bytes)));
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  auto engine = std::make_unique<SvgIconEngine>(data);
  if (!engine->is_valid()) fatal("cannot render an embedded SVG image");
  // release hands the engine over to QIcon, which takes ownership of it.
  return QIcon(engine.release());
}

QIcon window_icon(std::span<const std::uint8_t> png) {
  const QImage image = decoded_png(png);
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(QPixmap::fromImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  return icon;
}

}  // namespace app::symbols
