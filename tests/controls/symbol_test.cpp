#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "app/controls/symbol_view.h"
#include "app/controls/symbols.h"
#include "ui/ui_actions.h"

namespace {

using namespace controls::symbols;

const QColor RED(255, 59, 48);
const QColor GREEN(52, 199, 89);

// Every pixel with any coverage is in the tint's colour: the tint reaches every layer, and
// nothing of the drawing's own marking colours is left.
TEST(SymbolImage, EveryDrawnPixelHasTheTint) {
  struct Case {
    const char* label;
    QIcon (*make)(SymbolName);
  };
  const Case cases[] = {
      {"hierarchical", [](SymbolName name) { return symbol_image(name, RED); }},
      {"palette of one", [](SymbolName name) { return symbol_image_with_palette(name, {RED}); }},
      {"monochrome", [](SymbolName name) { return symbol_image_with_monochrome(name, RED); }},
  };
  for (const auto& c : cases) {
    for (const auto name : app::symbols::ALL_SYMBOLS) {
      SCOPED_TRACE(std::string(c.label) + " " + std::string(app::symbols::system_name(name)));
      const QImage image = symbol_pixmap(c.make(name), symbol_pixels(DEFAULT_POINT_SIZE), 2.0)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(image.size(), QSize(32, 32));  // 16 pixels at device pixel ratio 2: sharp
      int drawn = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QRgb pixel = image.pixel(x, y);
          if (qAlpha(pixel) < 64) continue;  // edges too faint to carry their colour exactly
          ++drawn;
          const QColor colour = QColor::fromRgb(pixel);
          ASSERT_LE(std::abs(colour.red() - RED.red()) + std::abs(colour.green() - RED.green()) +
                        std::abs(colour.blue() - RED.blue()),
                    6)
              << x << "," << y;
        }
      }
      EXPECT_GT(drawn, 32);
    }
  }
}

TEST(SymbolView, TooltipOnlyWhenGiven) {
  const std::unique_ptr<SymbolView> plain(Symbol{.name = SymbolName::Bell}.build());
  EXPECT_TRUE(plain->toolTip().isEmpty());
  const std::unique_ptr<SymbolView> done(
      Symbol{.config = Symbol::PointSize{15, 1.0}, .name = SymbolName::CheckmarkCircleFill, .tooltip = "Done"}
          .build());
  EXPECT_EQ(done->toolTip(), "Done");
  EXPECT_EQ(done->size(), QSize(18, 18));
  EXPECT_EQ(done->animation(), nullptr);
}

// A result mark must say what happened until the next result replaces it: the animation plays
// (the view moves or fades) and ends with the symbol shown, in place and opaque.
TEST(SymbolView, CountedAnimationsEndWithTheSymbolShownAsItWas) {
  struct Case {
    const char* name;
    Symbol::Animation animation;
    int loops;
  };
  const Case cases[] = {
      {"shake", Symbol::Shake{2.0f}, 2},
      {"pulse", Symbol::Pulse{1.0f, 1.0, 0.2}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    const Symbol mark{.name = SymbolName::XmarkCircleFill, .tooltip = "Error", .animation = c.animation, .color = RED};
    SymbolView* view = mark.build(&window);
    window.show();
    ASSERT_NE(view->animation(), nullptr);
    EXPECT_EQ(view->animation()->loopCount(), c.loops);
    qreal widest = 0;
    qreal faintest = 1;
    EXPECT_TRUE(ui_test::wait_until([&] {
      widest = std::max(widest, std::abs(view->offset()));
      faintest = std::min(faintest, view->opacity());
      return view->animation()->state() == QAbstractAnimation::Stopped;
    }, 20000));
    EXPECT_TRUE(widest > 0.0 || faintest < 1.0) << "the animation never moved the symbol";
    EXPECT_LE(widest, 1.0);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->offset(), 0.0);
    EXPECT_EQ(view->opacity(), 1.0);
  }
}

TEST(SymbolView, EndlessPulseKeepsLooping) {
  QWidget window;
  const Symbol busy{.name = SymbolName::CircleFill,
                    .animation = Symbol::Pulse{std::numeric_limits<float>::max(), 1.0, 0.2},
                    .color = GREEN};
  SymbolView* view = busy.build(&window);
  window.show();
  ASSERT_NE(view->animation(), nullptr);
  EXPECT_EQ(view->animation()->loopCount(), -1);
  // Two whole cycles of 1.2 s (a loaded machine may take longer): the pulse goes on and the
  // view stays.
  EXPECT_TRUE(ui_test::wait_until([&] { return view->animation()->currentLoop() >= 2; }, 20000));
  EXPECT_EQ(view->animation()->state(), QAbstractAnimation::Running);
  EXPECT_TRUE(view->isVisible());
  // Halfway through a cycle the symbol is at its faintest.
  view->animation()->setCurrentTime(600);
  EXPECT_NEAR(view->opacity(), 0.2, 0.01);
}

}  // namespace
