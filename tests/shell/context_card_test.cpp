// A context card draws each of its two texts on one line: line breaks in a kubeconfig's names
// show as their escapes instead of drawing over the next line.

#include <gtest/gtest.h>

#include "app/shell/context_item_view.h"

namespace {

TEST(ContextCard, LineBreaksInNamesShowAsEscapes) {
  struct Case {
    std::string name;
    QString shown;
  };
  const Case cases[] = {
      {"dev", QStringLiteral("dev")},
      {"prod\nadmin", QStringLiteral("prod\\nadmin")},
      {"a\r\nb", QStringLiteral("a\\r\\nb")},
      {"x\u2028y\u2029z", QStringLiteral("x\\u2028y\\u2029z")},
      {"tab\tto", QStringLiteral("tab\\tto")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString shown = shell::card_line(c.name);
    EXPECT_EQ(shown, c.shown);
    EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
  }
}

}  // namespace
