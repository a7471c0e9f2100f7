/*
 * Checks that append_warning_texts reads a Warning header value into the texts it appends. It
 * keeps only code-299 entries, removes the quoting and escapes, and skips an entry's date.
 * Malformed entries and an empty header add nothing. A second test checks the bounds on how many
 * texts are kept and how long each may be.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kube/warning_header.h"

namespace {

// Warning headers as kube-apiserver writes them (299, agent "-", a quoted text), and the forms
// the header grammar allows besides: several in one header, a date, escapes.
TEST(WarningHeader, KeepsTheTextsOfCode299) {
  struct Case {
    const char* header;
    std::vector<std::string> texts;
  };
  // An entry with code 199 is skipped while the 299 entry after it in the same header is kept. A
  // two-digit code, a missing quote or an unclosed quote adds nothing.
  const Case cases[] = {
      {R"(299 - "unknown field \"spec.replicass\"")", {R"(unknown field "spec.replicass")"}},
      {R"(299 - "one", 299 - "two")", {"one", "two"}},
      {R"(299 kube-apiserver "dated" "Wed, 21 Oct 2015 07:28:00 GMT")", {"dated"}},
      {R"(199 - "miscellaneous", 299 - "kept")", {"kept"}},
      {R"(299 - "back\\slash")", {R"(back\slash)"}},
      {R"(299 - unquoted)", {}},
      {R"(299 - "unterminated)", {}},
      {R"(29 - "short code")", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    std::vector<std::string> texts;
    kube::append_warning_texts(c.header, texts);
    EXPECT_EQ(texts, c.texts);
  }
}

TEST(WarningHeader, BoundsCountAndLength) {
  std::string header;
  // Builds 100 comma-separated entries, more than the cap, so the count stops at MAX_WARNINGS.
  for (int i = 0; i < 100; ++i) header += (i > 0 ? ", " : "") + std::string(R"(299 - "w")");
  std::vector<std::string> texts;
  kube::append_warning_texts(header, texts);
  EXPECT_EQ(texts.size(), kube::MAX_WARNINGS);

  texts.clear();
  // A text longer than the length bound is cut to MAX_WARNING_BYTES rather than dropped.
  kube::append_warning_texts("299 - \"" + std::string(100000, 'x') + "\"", texts);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.front().size(), kube::MAX_WARNING_BYTES);
}

}  // namespace
