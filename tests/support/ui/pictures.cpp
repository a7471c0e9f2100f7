/*
 * Builds paths under the build's picture folder and paints widgets into images saved there; a
 * widget's save_picture goes through render at its default ratio of 2, then the image overload
 * writes PNG to picture_path.
 */
#include "ui/pictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace ui_test {

QString picture_path(PictureFolder folder, const QString& file_name) {
  const QString name = folder == PictureFolder::Gallery ? QStringLiteral("gallery") : QStringLiteral("screenshots");
  QDir dir(QStringLiteral(TIRZO_PICTURES_DIR));
  dir.mkpath(name);
  return dir.filePath(name + QLatin1Char('/') + file_name);
}

QImage render(QWidget& widget, qreal device_pixel_ratio) {
  if (!widget.testAttribute(Qt::WA_WState_Polished)) widget.ensurePolished();
  if (widget.size().isEmpty()) widget.adjustSize();
  const QSize size = widget.size();
  // A 100x40 widget at ratio 2 gives a 200x80 image that is still painted in the widget's 100x40
  // coordinates; the transparent fill keeps unpainted pixels clear.
  QImage image(size * device_pixel_ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(device_pixel_ratio);
  image.fill(Qt::transparent);
  widget.render(&image);
  return image;
}

bool save_picture(const QImage& image, PictureFolder folder, const QString& file_name) {
  return image.save(picture_path(folder, file_name), "PNG");
}

bool save_picture(QWidget& widget, PictureFolder folder, const QString& file_name) {
  return save_picture(render(widget), folder, file_name);
}

}  // namespace ui_test
