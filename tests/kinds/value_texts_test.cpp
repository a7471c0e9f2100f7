#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <locale>
#include <string>

#include "background/common/duration.h"
#include "background/common/memory_ext.h"

namespace {

using common::duration::FormattedDuration;
using namespace std::chrono_literals;

TEST(FormattedDurationTest, UnitsByMagnitude) {
  struct Case {
    std::chrono::milliseconds span;
    const char* text;
  };
  const Case cases[] = {
      {0s, "0s"},           {59s, "59s"},         {59'900ms, "59s"},     {60s, "1m 0s"},
      {3'599s, "59m 59s"},  {3'600s, "1h 0m"},    {86'399s, "23h 59m"},  {86'400s, "1d 0h"},
      {1'000'000s, "11d 13h"},
      // A time ahead of this machine's clock is no elapsed time at all.
      {-1'500ms, "0s"},     {-65s, "0s"},         {-100'000s, "0s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormattedDuration(c.span).to_string(), c.text);
    EXPECT_EQ(fmt::format("{}", FormattedDuration(c.span)), c.text);
  }
  EXPECT_EQ(FormattedDuration(std::chrono::seconds(std::numeric_limits<std::int64_t>::max())).to_string(),
            "106751991167300d 15h");
}

TEST(MemoryTextTest, UnitBoundaries) {
  struct Case {
    std::int64_t bytes;
    const char* integer;
    const char* floating;
  };
  const Case cases[] = {
      {0, "0KB", "0.00KB"},
      {1'023, "0KB", "1.00KB"},
      {1'024, "1KB", "1.00KB"},
      {1'048'576, "1024KB", "1024.00KB"},
      {1'048'577, "1MB", "1.00MB"},
      {3'145'728, "3MB", "3.00MB"},
      {104'857'600, "100MB", "100.00MB"},
      {104'857'601, "0.10GB", "0.10GB"},
      {8'589'934'592, "8.00GB", "8.00GB"},
      {-2'048, "-2KB", "-2.00KB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(common::memory_ext::to_memory_human(c.bytes), c.integer);
    EXPECT_EQ(common::memory_ext::to_memory_human(static_cast<double>(c.bytes)), c.floating);
  }
}

TEST(MemoryTextTest, QuantitiesInEveryUnitAndUnknownBeyondRange) {
  using common::memory_ext::to_memory_human;
  EXPECT_EQ(to_memory_human(kube::Quantity::parse("1536Mi").value()), "1.50GB");
  EXPECT_EQ(to_memory_human(kube::Quantity::parse("100M").value()), "95MB");
  EXPECT_EQ(to_memory_human(kube::Quantity::parse("512M").value()), "0.48GB");
  EXPECT_EQ(to_memory_human(kube::Quantity::parse("129e6").value()), "0.12GB");
  EXPECT_EQ(to_memory_human(kube::Quantity::parse("8Ei").value()), "-");
}

TEST(CpuTextTest, MillicoresWithThreeDecimals) {
  struct Case {
    const char* quantity;
    const char* text;
  };
  const Case cases[] = {
      {"250m", "250.000"},
      {"123456789n", "123.457"},
      {"2", "2000.000"},
      {"1500m", "1500.000"},
      {"0", "0.000"},
      {"1k", "1000000.000"},
      {"500n", "0.001"},
      {"499n", "0.000"},
      {"1250u", "1.250"},
      {"-250m", "-250.000"},
      {"1e21", "1000000000000000000000000.000"},
      // Unreadable is unknown, never a real zero.
      {"", "-"},
      {"12 cores", "-"},
      {"1e40", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quantity);
    EXPECT_EQ(common::memory_ext::to_full_cpu(std::string_view(c.quantity)), c.text);
  }
}

// Qt sets the process locale from the environment; the texts must not follow it.
TEST(ValueTextsTest, IgnoreTheGlobalLocale) {
  struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  EXPECT_EQ(common::memory_ext::to_memory_human(std::int64_t{1'610'612'736}), "1.50GB");
  EXPECT_EQ(common::memory_ext::to_memory_human(3'145'728.0), "3.00MB");
  EXPECT_EQ(common::memory_ext::to_full_cpu(std::string_view("1234567m")), "1234567.000");
  EXPECT_EQ(FormattedDuration(std::chrono::seconds(100'000'000)).to_string(), "1157d 9h");
  std::locale::global(previous);
}

}  // namespace
