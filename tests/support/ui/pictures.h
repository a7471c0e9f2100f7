#pragma once

// Where interface tests write their pictures: <build>/gallery for the controls, one file per
// widget plus a contact sheet, and <build>/screenshots for the windows of the application.

#include <QString>

class QWidget;
class QImage;

namespace ui_test {

enum class PictureFolder { Gallery, Screenshots };

// The file's path in its folder; the folder is made when missing.
QString picture_path(PictureFolder folder, const QString& file_name);

// The widget as it paints, at device pixel ratio 2 so that edges can be judged, saved as PNG.
// Returns false when the file cannot be written.
bool save_picture(QWidget& widget, PictureFolder folder, const QString& file_name);
bool save_picture(const QImage& image, PictureFolder folder, const QString& file_name);

// The widget painted into an image at the given device pixel ratio.
QImage render(QWidget& widget, qreal device_pixel_ratio = 2.0);

}  // namespace ui_test
