/*
 * Tests the log line formatter and the logging setup. format_line is called directly with fixed
 * inputs to pin down field order, padding and colour escapes. The TLOG macros run under a
 * ScopedDefault whose sink is a Capture, so the lines they emit can be read back. Other tests
 * cover thread-name alignment, the NO_COLOR variable and that set_global_default accepts only its
 * first call in the process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "log/log.h"

namespace {

constexpr std::string_view LOG_TARGET = "tests::log";

// Collects every line handed to its sink; the mutex guards the vector because sinks are called
// from the threads some tests start.
struct Capture {
  std::mutex mutex;
  std::vector<std::string> lines;
  // The returned sink captures this, so the Capture must outlive every ScopedDefault holding the
  // sink.
  logging::Sink sink() {
    return [this](std::string_view line) {
      std::lock_guard lock(mutex);
      lines.emplace_back(line);
    };
  }
};

TEST(LogLineTest, PlainLineHasEveryFieldInOrder) {
  using namespace std::chrono;
  const auto time = sys_days{year{2026} / 3 / 4} + hours{5} + minutes{6} + seconds{7} + microseconds{89};
  // As the expected text shows, the level is right-aligned in five columns (" WARN"), the 6 after
  // the name pads "main" to "  main", 89 microseconds print as six digits ".000089", and thread id
  // 1 prints as "01".
  EXPECT_EQ(logging::format_line(time, logging::Level::Warn, "main", 6, 1, "app::config", "hello", false),
            "2026-03-04T05:06:07.000089Z  WARN   main ThreadId(01) app::config: hello");
  // An empty thread name drops the name field and its padding entirely, and a two-digit id prints
  // unchanged.
  EXPECT_EQ(logging::format_line(time, logging::Level::Error, "", 6, 12, "x", "m", false),
            "2026-03-04T05:06:07.000089Z ERROR ThreadId(12) x: m");
}

TEST(LogLineTest, ColouredLineCarriesEscapesAroundTheSameText) {
  const auto line = logging::format_line(std::chrono::system_clock::now(), logging::Level::Info, "main", 4, 1, "t",
                                         "message", true);
  // Green escapes wrap only the padded level text.
  EXPECT_NE(line.find("\x1b[32m INFO\x1b[0m"), std::string::npos) << line;
  // Stripping every escape must leave exactly the plain layout; with width 4, "main" needs no
  // padding.
  const std::string plain = std::regex_replace(line, std::regex("\x1b\\[[0-9]+m"), "");
  EXPECT_TRUE(std::regex_match(plain, std::regex(R"(\S+Z  INFO main ThreadId\(01\) t: message)"))) << plain;
}

TEST(LogLineTest, LevelsBelowTheFilterAreNotFormatted) {
  Capture capture;
  logging::ScopedDefault scoped({logging::LevelFilter::Warn, false, capture.sink()});
  int formatted = 0;
  // Each evaluation of counted bumps formatted, so the count shows whether a call's arguments were
  // evaluated at all.
  auto counted = [&] { return ++formatted; };
  TLOG_INFO("skipped {}", counted());
  TLOG_WARN("kept {}", counted());
  // Only the Warn call evaluated its argument: an Info call under a Warn filter skips argument
  // evaluation as well as output.
  EXPECT_EQ(formatted, 1);
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(capture.lines[0],
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z  WARN .*tests::log: kept 1)")))
      << capture.lines[0];
}

TEST(LogLineTest, ThreadNamesAlignToTheLongestSoFar) {
  Capture capture;
  // Each thread is joined before the next starts, so the three lines arrive in a fixed order.
  logging::ScopedDefault scoped({logging::LevelFilter::Trace, false, capture.sink()});
  std::thread([] {
    logging::set_thread_name("ab");
    TLOG_INFO("first");
  }).join();
  std::thread([] {
    logging::set_thread_name("a-much-longer-name");
    TLOG_INFO("second");
  }).join();
  std::thread([] {
    logging::set_thread_name("ab");
    TLOG_INFO("third");
  }).join();
  ASSERT_EQ(capture.lines.size(), 3u);
  EXPECT_NE(capture.lines[0].find(" INFO ab ThreadId("), std::string::npos) << capture.lines[0];
  EXPECT_NE(capture.lines[1].find(" INFO a-much-longer-name ThreadId("), std::string::npos);
  // The width only grows: the first "ab" has no padding, while the third is right-aligned to the
  // 18 characters of "a-much-longer-name", one separator plus 16 spaces.
  EXPECT_NE(capture.lines[2].find(" INFO                 ab ThreadId("), std::string::npos) << capture.lines[2];
}

TEST(LogLineTest, NoColorMustBeNonEmptyToTurnColoursOff) {
  struct Case {
    const char* value;  // nullptr: unset
    bool colour;
  };
  // Unset and empty both keep colour on; any non-empty value turns it off, whatever it says.
  const Case cases[] = {{nullptr, true}, {"", true}, {"1", false}, {"no", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value) {
      setenv("NO_COLOR", c.value, 1);
    } else {
      unsetenv("NO_COLOR");
    }
    EXPECT_EQ(logging::colour_from_environment(), c.colour);
  }
  // Leaves NO_COLOR unset so later tests in the process see the variable as it was for the first
  // case.
  unsetenv("NO_COLOR");
}

TEST(LogLineTest, OnlyOneGlobalDefault) {
  // The first call installs the process-wide default and a second is refused, so this assertion
  // holds only if nothing earlier in the process installed one.
  ASSERT_TRUE(logging::set_global_default({logging::LevelFilter::Off, false, {}}));
  EXPECT_FALSE(logging::set_global_default({logging::LevelFilter::Off, false, {}}));
}

}  // namespace
