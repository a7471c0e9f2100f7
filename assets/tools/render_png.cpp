// Build-time tool: renders an SVG file into a square PNG of the given size. It draws paths
// only, so it needs no application object, display or fonts.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <input.svg> <size> <output.png>\n", argv[0]);
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  bool size_ok = false;
  const int size = QByteArray(argv[2]).toInt(&size_ok);
  if (!renderer.isValid() || !size_ok || size <= 0) {
    std::fprintf(stderr, "render_png: cannot render %s at size %s\n", argv[1], argv[2]);
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.end();
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "render_png: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
