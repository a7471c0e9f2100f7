#include <gtest/gtest.h>

#include "app/controls/style.h"

namespace {

using controls::style::p3;
using controls::style::Style;
using Kind = row_set::State::Kind;

TEST(Style, StateColoursShareTheUnknownWithPending) {
  const Style style = Style::dark();
  struct Case {
    Kind kind;
    QColor expected;
  };
  const Case cases[] = {
      {Kind::Running, style.status.running},         {Kind::Failed, style.status.failed},
      {Kind::Terminating, style.status.terminating}, {Kind::Pending, style.status.pending},
      {Kind::Unknown, style.status.pending},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(style.state_color(c.kind), c.expected);
  }
  EXPECT_EQ(style.status.terminating, QColor(128, 128, 128));
}

TEST(Style, DisplayP3ColoursAreConvertedToSrgb) {
  // A grey is the same in both spaces; a saturated P3 colour falls outside sRGB and is
  // clamped, so its red channel stays full while green gets none of P3's extra gamut.
  const QColor grey = p3(105, 105, 105);
  EXPECT_NEAR(grey.red(), 105, 1);
  EXPECT_NEAR(grey.green(), 105, 1);
  EXPECT_NEAR(grey.blue(), 105, 1);

  const QColor link = Style::dark().table.link;  // P3(78, 143, 218)
  EXPECT_LT(link.red(), 78);
  EXPECT_GT(link.blue(), 218);
}

TEST(Style, CopiesAreEqualToTheOriginal) {
  const Style original = Style::dark();
  const Style copy = original;
  EXPECT_EQ(copy.background, original.background);
  EXPECT_EQ(copy.table.chip_background.alphaF(), original.table.chip_background.alphaF());
  EXPECT_NEAR(copy.table.chip_background.alphaF(), 0.3, 0.01);
  EXPECT_EQ(Style::dark().source.key, original.source.key);
}

}  // namespace
