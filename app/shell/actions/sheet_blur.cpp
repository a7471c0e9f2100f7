/*
 * Makes a blurred still of a window and lays it over the window. `blurred` renders the image
 * through a QGraphicsScene whose single pixmap item carries a blur effect, working in device
 * pixels. SheetBlur's constructor grabs the parent window once, blurs it, covers the window's
 * whole rect and lets the mouse pass through. paintEvent fills with the fill colour, then draws
 * the still stretched over that rect. An event filter on the window keeps the overlay's size and
 * stacking in step with it.
 */
#include "app/shell/actions/sheet_blur.h"

#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

namespace elements::modal_window {

QImage blurred(const QImage& image, double radius) {
  // The blur works in device pixels: the image is drawn at its pixel size and the radius scaled.
  const qreal ratio = image.devicePixelRatio();
  QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // With ratio 1 the pixmap item's size equals the pixel size, so the scene rect and the result
  // rect match one to one.
  source.setDevicePixelRatio(1.0);

  QGraphicsScene scene;
  auto* item = scene.addPixmap(QPixmap::fromImage(source));
  auto* effect = new QGraphicsBlurEffect;
  // At ratio 2 a radius of 10 becomes 20 device pixels, the same apparent blur as 10 at ratio 1.
  effect->setBlurRadius(radius * ratio);
  effect->setBlurHints(QGraphicsBlurEffect::QualityHint);
  item->setGraphicsEffect(effect);

  QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
  result.fill(Qt::transparent);
  {
    QPainter painter(&result);
    scene.render(&painter, QRectF(result.rect()), QRectF(source.rect()));
  }
  result.setDevicePixelRatio(ratio);
  return result;
}

SheetBlur::SheetBlur(QWidget* window, const QColor& fill) : QWidget(window), fill_(fill) {
  // The grab runs before show(), so the overlay is not part of its own still.
  blurred_ = blurred(window->grab().toImage(), RADIUS);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(window->rect());
  window->installEventFilter(this);
  raise();
  show();
}

void SheetBlur::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), fill_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(rect()), blurred_);
}

bool SheetBlur::eventFilter(QObject* watched, QEvent* event) {
  // The still follows the window's size; a widget the window adds later stays underneath.
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
    setGeometry(parentWidget()->rect());
    raise();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace elements::modal_window
