#include "painted_text.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWidget>
#include <private/qfontengine_p.h>
#include <private/qtextengine_p.h>

#include <climits>
#include <map>

namespace painted_text {

namespace {

// Keeps the text items painted; draws nothing else.
class Recorder final : public QPaintEngine {
 public:
  explicit Recorder(const Locate& locate) : QPaintEngine(QPaintEngine::AllFeatures), locate_(locate) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  Type type() const override { return QPaintEngine::User; }

  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const auto& ti = static_cast<const QTextItemInt&>(item);
    if (ti.num_chars == 0 || ti.glyphs.numGlyphs == 0 || ti.chars == nullptr || ti.logClusters == nullptr) return;
    const QTransform to_device = painter()->deviceTransform();
    // Where the engine puts each glyph (the printed ones, in the glyphs' order).
    QVarLengthArray<glyph_t> printed;
    QVarLengthArray<QFixedPoint> positions;
    ti.fontEngine->getGlyphPositions(ti.glyphs, QTransform::fromTranslate(p.x(), p.y()), ti.flags, printed,
                                     positions);
    std::vector<QRectF> boxes(static_cast<std::size_t>(ti.glyphs.numGlyphs));
    int next_printed = 0;
    const qreal top = p.y() - ti.ascent.toReal();
    const qreal height = (ti.ascent + ti.descent).toReal();
    for (int g = 0; g < ti.glyphs.numGlyphs; ++g) {
      const qreal advance = ti.glyphs.advances[g].toReal();
      if (ti.glyphs.attributes[g].dontPrint) continue;
      const qreal x = positions[next_printed].x.toReal() - ti.glyphs.offsets[g].x.toReal();
      ++next_printed;
      boxes[static_cast<std::size_t>(g)] = to_device.mapRect(QRectF(x, top, advance, height));
    }
    const int base = ti.logClusters[0];
    for (int c = 0; c < ti.num_chars; ++c) {
      const int first = ti.logClusters[c] - base;
      // The cluster's glyphs run to the next cluster's first (the other way round in a
      // right-to-left item's logical order, which Qt keeps).
      int last = ti.glyphs.numGlyphs;
      for (int after = c + 1; after < ti.num_chars; ++after) {
        if (ti.logClusters[after] != ti.logClusters[c]) {
          last = ti.logClusters[after] - base;
          break;
        }
      }
      QRectF box;
      for (int g = first; g < last && g < ti.glyphs.numGlyphs; ++g) {
        const QRectF& glyph = boxes[static_cast<std::size_t>(g)];
        if (glyph.isNull()) continue;
        box = box.isNull() ? glyph : box.united(glyph);
      }
      if (box.isNull()) continue;
      if (const auto offset = locate_(ti.chars + c)) painted.push_back({*offset, box});
    }
  }

  std::vector<Character> painted;

 private:
  const Locate& locate_;
};

class Device final : public QPaintDevice {
 public:
  Device(const QWidget& like, const Locate& locate) : recorder(locate), like_(like) {}

  QPaintEngine* paintEngine() const override { return &recorder; }

  mutable Recorder recorder;

 protected:
  // As the widget's own screen measures, so that fonts come out the same size.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return like_.width();
      case PdmHeight:
        return like_.height();
      case PdmWidthMM:
        return like_.widthMM();
      case PdmHeightMM:
        return like_.heightMM();
      case PdmDpiX:
        return like_.logicalDpiX();
      case PdmDpiY:
        return like_.logicalDpiY();
      case PdmPhysicalDpiX:
        return like_.physicalDpiX();
      case PdmPhysicalDpiY:
        return like_.physicalDpiY();
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  const QWidget& like_;
};

// The characters of one character as the reader sees it (a letter with its marks, a surrogate
// pair) in `text`, joined at its first offset.
std::vector<Character> joined(const std::vector<Character>& painted, const QString& text) {
  std::map<int, QRectF> boxes;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  for (const Character& character : painted) {
    if (character.offset < 0 || character.offset >= text.size()) continue;
    graphemes.setPosition(character.offset);
    if (!graphemes.isAtBoundary()) graphemes.toPreviousBoundary();
    QRectF& box = boxes[static_cast<int>(graphemes.position())];
    box = box.isNull() ? character.box : box.united(character.box);
  }
  std::vector<Character> placed;
  for (const auto& [offset, box] : boxes) placed.push_back({offset, box});
  return placed;
}

}  // namespace

std::vector<Character> of(QWidget& widget, const Locate& locate) {
  Device device(widget, locate);
  widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  std::vector<Character> painted = std::move(device.recorder.painted);
  const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
  for (Character& character : painted) character.box.translate(origin);
  return painted;
}

std::vector<Character> of_field(QWidget& field, const QString& shown) {
  // The field's layout holds the shown text itself, shared.
  const Locate in_shown = [&](const QChar* at) -> std::optional<int> {
    const auto offset = at - shown.constData();
    if (offset < 0 || offset >= shown.size()) return std::nullopt;
    return static_cast<int>(offset);
  };
  return joined(of(field, in_shown), shown);
}

std::vector<Character> of_view(QPlainTextEdit& view) {
  const QTextDocument& document = *view.document();
  // A block's layout paints a copy of the block's text, its engine's.
  const Locate in_document = [&](const QChar* at) -> std::optional<int> {
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
      const QTextLayout* layout = block.layout();
      if (layout == nullptr || layout->engine()->layoutData == nullptr) continue;
      const QString& text = layout->engine()->layoutData->string;
      const auto offset = at - text.constData();
      if (offset >= 0 && offset < text.size()) return block.position() + static_cast<int>(offset);
    }
    return std::nullopt;
  };
  return joined(of(view, in_document), document.toPlainText());
}

}  // namespace painted_text
