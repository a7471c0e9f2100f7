#pragma once

#include <QByteArray>
#include <QIconEngine>
#include <QImage>
#include <QSvgRenderer>

namespace app::symbols {

// Draws one SVG document at whatever size an icon is asked for, so that icons stay sharp at
// every size and device pixel ratio. The disabled mode draws the same image faded.
class SvgIconEngine final : public QIconEngine {
 public:
  // `svg` must be a document Qt's renderer accepts (our embedded images are checked by tests).
  explicit SvgIconEngine(QByteArray svg);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override;
  // The image at `size` device-independent pixels for the given device pixel ratio.
  QPixmap pixmap_at(const QSizeF& size, qreal device_pixel_ratio, QIcon::Mode mode = QIcon::Normal);
  // False when the renderer refused the document.
  bool is_valid() const { return renderer_.isValid(); }
  QString key() const override;

 private:
  QImage render(const QSize& pixels);

  QByteArray svg_;
  QSvgRenderer renderer_;
};

}  // namespace app::symbols
