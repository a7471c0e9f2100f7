#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "kube/quantity.h"

namespace {

using kube::Quantity;
using kube::QuantityError;

constexpr std::int64_t INT64_MAX_VALUE = std::numeric_limits<std::int64_t>::max();
const std::string INT128_MAX_TEXT = "170141183460469231731687303715884105727";

Quantity q(std::string_view text) {
  const auto quantity = Quantity::parse(text);
  EXPECT_TRUE(quantity.has_value()) << text;
  return quantity.value_or(Quantity{});
}

TEST(QuantityTest, ReadsEveryFormOfTheGrammar) {
  struct Case {
    const char* text;
    std::int64_t bytes;       // whole value, rounded away from zero
    std::int64_t millicores;  // thousandths, rounded away from zero
  };
  const Case cases[] = {
      {"100m", 1, 100},
      {"1.5Gi", 1'610'612'736, 1'610'612'736'000},
      {"1G", 1'000'000'000, 1'000'000'000'000},
      {"512M", 512'000'000, 512'000'000'000},
      {"129e6", 129'000'000, 129'000'000'000},
      {"129E6", 129'000'000, 129'000'000'000},
      {"1e-3", 1, 1},
      {"1.5e+3", 1'500, 1'500'000},
      {"1Ti", 1'099'511'627'776, 1'099'511'627'776'000},
      {"0.5", 1, 500},
      {"-0.5", -1, -500},
      {"+5", 5, 5'000},
      {".5k", 500, 500'000},
      {"5.", 5, 5'000},
      {"0", 0, 0},
      {"-0", 0, 0},
      {"0000001Ki", 1'024, 1'024'000},
      {"0.1Ki", 103, 102'400},
      {"1Ei", 1'152'921'504'606'846'976, INT64_MAX_VALUE},
      {"1E", 1'000'000'000'000'000'000, INT64_MAX_VALUE},
      {"250u", 1, 1},
      {"123456789n", 1, 124},
      {"1.0000000001", 2, 1'001},
      {"9223372036854775807", INT64_MAX_VALUE, INT64_MAX_VALUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto quantity = Quantity::parse(c.text);
    ASSERT_TRUE(quantity.has_value());
    EXPECT_EQ(quantity->to_bytes(), c.bytes);
    if (c.millicores == INT64_MAX_VALUE) {
      EXPECT_EQ(quantity->to_millicores(), std::unexpected(QuantityError::OutOfRange));
    } else {
      EXPECT_EQ(quantity->to_millicores(), c.millicores);
    }
  }
  // Precision below 10^-9 rounds up, away from zero.
  EXPECT_EQ(q("0.1n").nanos(), 1);
  EXPECT_EQ(q("-1e-30").nanos(), -1);
  EXPECT_EQ(q("1e-1000000000000").nanos(), 1);
  EXPECT_EQ(q("0e999999999999").nanos(), 0);
}

TEST(QuantityTest, RefusesTextOutsideTheGrammarAndValuesOutOfRange) {
  struct Case {
    const char* text;
    QuantityError error;
  };
  const Case cases[] = {
      {"", QuantityError::Empty},
      {"abc", QuantityError::Syntax},
      {"1.2.3", QuantityError::Syntax},
      {"1 Gi", QuantityError::Syntax},
      {" 1", QuantityError::Syntax},
      {"1Gi ", QuantityError::Syntax},
      {"1GI", QuantityError::Syntax},
      {"1gi", QuantityError::Syntax},
      {"1i", QuantityError::Syntax},
      {"1Ki2", QuantityError::Syntax},
      {"1mi", QuantityError::Syntax},
      {"--1", QuantityError::Syntax},
      {"+", QuantityError::Syntax},
      {".", QuantityError::Syntax},
      {"-.", QuantityError::Syntax},
      {"Gi", QuantityError::Syntax},
      {"1e", QuantityError::Syntax},
      {"1e+", QuantityError::Syntax},
      {"1e1.5", QuantityError::Syntax},
      {"1ee3", QuantityError::Syntax},
      {"0x10", QuantityError::Syntax},
      {"1,5", QuantityError::Syntax},
      {"1e40", QuantityError::OutOfRange},
      {"1e99999999999999999999", QuantityError::OutOfRange},
      {"200000000000000000000Ei", QuantityError::OutOfRange},
      {"170141183460469231731687303716", QuantityError::OutOfRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Quantity::parse(c.text), std::unexpected(c.error));
  }
  // The largest value parses; one more unit does not.
  EXPECT_EQ(q("170141183460469231731687303715.884105727").nanos(), q(INT128_MAX_TEXT + "n").nanos());
  EXPECT_EQ(Quantity::parse("170141183460469231731687303715.884105728"), std::unexpected(QuantityError::OutOfRange));
  EXPECT_EQ(Quantity::parse("170141183460469231731687303715.8841057271"), std::unexpected(QuantityError::OutOfRange));
  // Whole values beyond a signed 64-bit count do not convert.
  EXPECT_EQ(q("9223372036854775808").to_bytes(), std::unexpected(QuantityError::OutOfRange));
  EXPECT_EQ(q("8Ei").to_bytes(), std::unexpected(QuantityError::OutOfRange));
  EXPECT_EQ(q("-9223372036854775808").to_bytes(), std::numeric_limits<std::int64_t>::min());
}

TEST(QuantityTest, ComparesAndAddsExactly) {
  EXPECT_EQ(q("1000m"), q("1"));
  EXPECT_EQ(q("1k"), q("1e3"));
  EXPECT_EQ(q("1.5Gi"), q("1536Mi"));
  EXPECT_GT(q("1Gi"), q("1G"));
  EXPECT_LT(q("-1"), q("1n"));
  EXPECT_EQ(q("1.5Gi").checked_add(q("512Mi")), q("2Gi"));
  EXPECT_EQ(q("100m").checked_add(q("-100m")), Quantity{});

  const auto largest = q(INT128_MAX_TEXT + "n");
  EXPECT_EQ(largest.checked_add(q("1n")), std::unexpected(QuantityError::OutOfRange));
  EXPECT_EQ(q("-" + INT128_MAX_TEXT + "n").checked_add(q("-2n")), std::unexpected(QuantityError::OutOfRange));
  EXPECT_EQ(largest.checked_add(q("-1n"))->checked_add(q("1n")), largest);
}

TEST(QuantityTest, WholeCountsWithSuffixesMatchIntegerArithmetic) {
  std::mt19937_64 random(7);
  struct Unit {
    const char* suffix;
    __int128 factor;
  };
  const Unit units[] = {{"", 1}, {"k", 1'000}, {"M", 1'000'000}, {"Ki", 1'024}, {"Mi", 1'048'576}, {"Gi", 1LL << 30}};
  for (int i = 0; i < 2'000; ++i) {
    const std::int64_t n = static_cast<std::int64_t>(random() >> (1 + random() % 63)) * (random() % 2 ? 1 : -1);
    const Unit& unit = units[random() % std::size(units)];
    const std::string text = std::to_string(n) + unit.suffix;
    SCOPED_TRACE(text);
    const __int128 bytes = static_cast<__int128>(n) * unit.factor;
    const auto quantity = Quantity::parse(text);
    ASSERT_TRUE(quantity.has_value());
    if (bytes >= std::numeric_limits<std::int64_t>::min() && bytes <= INT64_MAX_VALUE) {
      EXPECT_EQ(quantity->to_bytes(), static_cast<std::int64_t>(bytes));
    } else {
      EXPECT_EQ(quantity->to_bytes(), std::unexpected(QuantityError::OutOfRange));
    }
  }
}

TEST(QuantityTest, RandomTextNeverCrashesAndSignsAreSymmetric) {
  std::mt19937 random(42);
  const std::string alphabet = "0123456789.+-eEkKMGTPinum ";
  const std::string seeds[] = {"100m", "1.5Gi", "129e6", "0.5", "1Ti", "123456789n", "8Ei", "1e-9"};
  for (int i = 0; i < 100'000; ++i) {
    std::string text;
    if (i % 2 == 0) {
      const auto length = random() % 48;
      for (std::size_t j = 0; j < length; ++j) text += alphabet[random() % alphabet.size()];
    } else {
      text = seeds[random() % std::size(seeds)];
      for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
        const auto at = random() % (text.size() + 1);
        if (random() % 2 == 0 && at < text.size()) {
          text[at] = static_cast<char>(random() % 256);
        } else {
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
        }
      }
    }
    const auto quantity = Quantity::parse(text);
    if (!quantity) continue;
    (void)quantity->to_bytes();
    (void)quantity->to_millicores();
    if (text[0] != '+' && text[0] != '-') {
      const auto negated = Quantity::parse("-" + text);
      ASSERT_TRUE(negated.has_value()) << text;
      EXPECT_EQ(negated->nanos(), -quantity->nanos()) << text;
    }
  }
}

}  // namespace
