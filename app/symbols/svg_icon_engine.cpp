/*
 * Renders one SVG document into pixmaps on request: paint, pixmap and scaledPixmap all go through
 * pixmap_at. pixmap_at turns a logical size and a device pixel ratio into a pixel size, renders at
 * that size and fades the result in the disabled mode. Nothing is cached, so each request renders
 * again.
 */
#include "app/symbols/svg_icon_engine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <utility>

namespace app::symbols {
namespace {

constexpr qreal DISABLED_OPACITY = 0.4;

}  // namespace

SvgIconEngine::SvgIconEngine(QByteArray svg) : svg_(std::move(svg)), renderer_(svg_) {}

void SvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
  // Renders at the device's pixel ratio, or at 1 when there is no device.
  const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
  painter->drawPixmap(rect, pixmap_at(rect.size(), scale, mode));
}

QPixmap SvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) { return pixmap_at(size, 1.0, mode); }

// QIcon passes the size in device pixels here (already multiplied by the scale).
QPixmap SvgIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) {
  // A zero, negative or NaN scale becomes 1, which keeps the division below finite.
  if (!(scale > 0)) scale = 1.0;
  // Example: a 48 by 48 request at scale 2 becomes 24 by 24 logical pixels, rendered back at 48 by
  // 48.
  return pixmap_at(QSizeF(size) / scale, scale, mode);
}

QPixmap SvgIconEngine::pixmap_at(const QSizeF& size, qreal device_pixel_ratio, QIcon::Mode mode) {
  const QSize pixels = (size * device_pixel_ratio).toSize();
  // An empty size yields a null pixmap rather than an invalid image.
  if (pixels.isEmpty()) return {};
  QImage image = render(pixels);
  if (mode == QIcon::Disabled) {
    // Faded as a whole: fading while drawing would also weaken the cut-out parts.
    QImage faded(pixels, QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(DISABLED_OPACITY);
    painter.drawImage(0, 0, image);
    painter.end();
    image = std::move(faded);
  }
  image.setDevicePixelRatio(device_pixel_ratio);
  return QPixmap::fromImage(std::move(image));
}

QImage SvgIconEngine::render(const QSize& pixels) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer_.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
  return image;
}

QSize SvgIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) { return size; }

QIconEngine* SvgIconEngine::clone() const { return new SvgIconEngine(svg_); }

QString SvgIconEngine::key() const { return QStringLiteral("tirzo-svg"); }

}  // namespace app::symbols
