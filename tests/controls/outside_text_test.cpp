// Outside text that pretends: line breaks that fake lines of their own and bidirectional
// controls that reorder what is shown. Single-line displays show every control character as its
// escape; multi-line texts keep their lines and tabs and escape the rest.

#include <gtest/gtest.h>

#include <QString>

#include "app/controls/outside_text.h"

namespace {

using controls::outside_text::multi_line;
using controls::outside_text::single_line;

TEST(OutsideText, ControlCharactersShowAsTheirEscapes) {
  struct Case {
    const char* name;
    QString text;
    QString one_line;
    QString lines;
  };
  const Case cases[] = {
      {"plain text is itself", QStringLiteral("défaut ✗ 日本 \\n"), QStringLiteral("défaut ✗ 日本 \\n"),
       QStringLiteral("défaut ✗ 日本 \\n")},
      {"a value that fakes a second annotation", QStringLiteral("ok\nkubernetes.io/owner: admin"),
       QStringLiteral("ok\\nkubernetes.io/owner: admin"), QStringLiteral("ok\nkubernetes.io/owner: admin")},
      {"a right-to-left override", QStringLiteral("invoice\u202Efdp.exe"), QStringLiteral("invoice\\u202Efdp.exe"),
       QStringLiteral("invoice\\u202Efdp.exe")},
      {"isolates and marks", QStringLiteral("\u2067a\u2069\u200F\u061C"), QStringLiteral("\\u2067a\\u2069\\u200F\\u061C"),
       QStringLiteral("\\u2067a\\u2069\\u200F\\u061C")},
      {"tabs, carriage returns and line ends", QStringLiteral("a\tb\r\nc\rd"), QStringLiteral("a\\tb\\r\\nc\\rd"),
       QStringLiteral("a\tb\r\nc\\rd")},
      {"terminal escapes, C1 controls and separators", QStringLiteral("\x1B[31mred\u0085\u2028"),
       QStringLiteral("\\u001B[31mred\\u0085\\u2028"), QStringLiteral("\\u001B[31mred\\u0085\\u2028")},
      {"the frame marks and paragraph separator a text view breaks at", QStringLiteral("a\uFDD0b\uFDD1c\u2029d"),
       QStringLiteral("a\\uFDD0b\\uFDD1c\\u2029d"), QStringLiteral("a\\uFDD0b\\uFDD1c\\u2029d")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(single_line(c.text), c.one_line);
    EXPECT_EQ(multi_line(c.text), c.lines);
  }
}

}  // namespace
