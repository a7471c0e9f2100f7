/*
 * Checks level_filter_from_config against a table of config texts. Level names match in any letter
 * case. The digits 0 to 5 give Off through Trace, with leading zeros or one plus sign allowed. The
 * empty text gives Error, and every other text in the table gives Debug: padded names, "6", "-1",
 * a lone or doubled plus, an overflowing number and unknown words.
 */
#include <gtest/gtest.h>

#include "log/level.h"

namespace {

using logging::LevelFilter;

TEST(LevelFilterTest, ConfigTextsGiveTheirFilter) {
  struct Case {
    const char* text;
    LevelFilter expected;
  };
  const Case cases[] = {
      {"INFO", LevelFilter::Info},   {"info", LevelFilter::Info},    {"3", LevelFilter::Info},
      {"+3", LevelFilter::Info},     {"003", LevelFilter::Info},     {"", LevelFilter::Error},
      {"0", LevelFilter::Off},       {"OFF", LevelFilter::Off},      {"Error", LevelFilter::Error},
      {"1", LevelFilter::Error},     {"wArN", LevelFilter::Warn},    {"2", LevelFilter::Warn},
      {"debug", LevelFilter::Debug}, {"4", LevelFilter::Debug},      {"TRACE", LevelFilter::Trace},
      {"5", LevelFilter::Trace},     {"6", LevelFilter::Debug},      {"-1", LevelFilter::Debug},
      {" info", LevelFilter::Debug}, {"info ", LevelFilter::Debug},  {"verbose", LevelFilter::Debug},
      {"+", LevelFilter::Debug},     {"++3", LevelFilter::Debug},    {"99999999999999999999999", LevelFilter::Debug},
      {"true", LevelFilter::Debug},  {"warning", LevelFilter::Debug},
  };
  for (const auto& c : cases) {
    // One test body runs every row, so the trace names the text of a failing row.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logging::level_filter_from_config(c.text), c.expected);
  }
}

}  // namespace
