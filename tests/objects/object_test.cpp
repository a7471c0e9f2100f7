/*
 * Tests the kube JSON layer that the entity code reads through. It checks Value accessors that
 * give nullopt or absent on a type mismatch, and parse errors that never quote the input. It also
 * covers nesting up to MAX_ANSWER_DEPTH, copies that outlive a reused JsonParser, structural
 * equality, typed readers for pod fields and label selectors, and RFC 3339 parsing and formatting
 * of kube::Time. Documents come from literals or the pod fixture through objects_test::parse.
 */
#include <gtest/gtest.h>

#include "kube/object.h"
#include "kube/object_depth.h"
#include "kube/object_fields.h"
#include "kube/time.h"
#include "support.h"

namespace {

using objects_test::fixture;
using objects_test::parse;

TEST(Object, AccessorsReadWrongTypesAsAbsent) {
  // big is the largest unsigned 64-bit integer, which int64 cannot hold.
  const auto o = parse(R"({"s":"text","i":42,"big":18446744073709551615,"f":1.5,"b":true,"n":null,
                           "a":[1,"x"],"o":{"k":"v"}})");
  const auto v = o.value();
  EXPECT_EQ(v["s"].string(), "text");
  EXPECT_EQ(v["i"].int64(), 42);
  // Accessors never convert between types: an integer has no string, and a string has no integer.
  EXPECT_EQ(v["i"].string(), std::nullopt);
  EXPECT_EQ(v["s"].int64(), std::nullopt);
  EXPECT_EQ(v["big"].int64(), std::nullopt);  // above the signed range
  EXPECT_EQ(v["big"].type(), kube::JsonType::UInt);
  EXPECT_EQ(v["f"].int64(), std::nullopt);  // a fraction is no integer
  EXPECT_EQ(v["f"].number(), 1.5);
  EXPECT_EQ(v["b"].boolean(), true);
  EXPECT_TRUE(v["n"].is_null());
  EXPECT_FALSE(v["missing"].exists());
  // Indexing anything but an object by key gives an absent Value instead of failing.
  EXPECT_FALSE(v["s"]["deeper"].exists());  // a key of a string
  EXPECT_FALSE(v["a"]["k"].exists());
  EXPECT_EQ(v["a"].size(), 2u);
  // items lists array elements and members lists object pairs; each is empty on the other kind.
  EXPECT_TRUE(v["o"].items().empty());  // an object has no items
  EXPECT_TRUE(v["a"].members().empty());
  EXPECT_EQ(v.at_path({"o", "k"}).string(), "v");
  // A default Value serialises to the empty text, not to "null".
  EXPECT_EQ(kube::Value{}.to_json(), "");
  EXPECT_EQ(kube::Object{}.name(), "");
}

TEST(Object, RefusesInvalidJsonWithoutQuotingIt) {
  // Empty, truncated, missing value, unclosed object with a secret-like value, unclosed array, a
  // string holding a byte that is never valid UTF-8, and a misspelled literal.
  for (std::string_view bad : {"", "{", R"({"a":})", R"({"secret":"s3cr3t")", "[1,2", "\"\xff\"", "nul"}) {
    SCOPED_TRACE(bad);
    const auto parsed = kube::Object::parse(bad);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().message.find("s3cr3t"), std::string::npos);
  }
}

// Nested `depth` levels: lists, or objects with a key beside each level.
std::string nested(std::size_t depth, bool objects) {
  // Depth 2 gives [[1]] for lists and {"k":"v","a":{"k":"v","a":1}} for objects; depth 0 gives
  // just 1.
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += objects ? R"({"k":"v","a":)" : "[";
  text += "1";
  for (std::size_t i = 0; i < depth; ++i) text += objects ? "}" : "]";
  return text;
}

// What the server sends nests as deeply as it stores objects (10,000 levels) and a little more
// (list items, managed fields); deeper is refused as such, not a crash, and compares without
// recursion.
TEST(Object, ReadsAsDeeplyAsTheServerNestsAndRefusesDeeper) {
  // One parser serves every case, so the reused parser is held to the same limit as Object::parse.
  kube::JsonParser reused;
  for (const bool objects : {false, true}) {
    SCOPED_TRACE(objects ? "objects" : "lists");
    const std::string deepest = nested(kube::MAX_ANSWER_DEPTH, objects);
    const auto object = kube::Object::parse(deepest);
    ASSERT_TRUE(object.has_value()) << object.error().message;
    EXPECT_TRUE(reused.parse(deepest).has_value());
    const auto again = kube::Object::parse(deepest);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(object->value(), again->value());
    const auto other = kube::Object::parse(nested(kube::MAX_ANSWER_DEPTH - 1, objects));
    ASSERT_TRUE(other.has_value());
    // One level less must compare unequal, so the comparison really walks the whole depth.
    EXPECT_FALSE(object->value() == other->value());

    const std::string deeper = nested(kube::MAX_ANSWER_DEPTH + 1, objects);
    const auto refused = kube::Object::parse(deeper);
    ASSERT_FALSE(refused.has_value());
    // Both entry points report the limit with the same text.
    EXPECT_EQ(refused.error().message, "the JSON nests deeper than 10008 levels");
    const auto refused_page = reused.parse(deeper);
    ASSERT_FALSE(refused_page.has_value());
    EXPECT_EQ(refused_page.error().message, "the JSON nests deeper than 10008 levels");
  }
}

TEST(Object, CopiesOutliveTheReusedParseBuffer) {
  kube::JsonParser parser;
  auto first = parser.parse(R"({"metadata":{"name":"first"},"spec":{"containers":[{"name":"c1"}]}})");
  ASSERT_TRUE(first.has_value());
  // copy_of detaches the document from the parser's buffers, which the next parse reuses.
  const auto copy = kube::Object::copy_of(*first);
  // The container comes from the copy, not from first, so it must survive the reparse too.
  const auto container = copy.share(copy.spec()["containers"].items().begin().operator*());
  // A larger text makes the parser reallocate and overwrite its buffers.
  std::string second = R"({"metadata":{"name":"second"},"pad":")" + std::string(100000, 'x') + "\"}";
  ASSERT_TRUE(parser.parse(second).has_value());
  EXPECT_EQ(copy.name(), "first");
  EXPECT_EQ(container.value()["name"].string(), "c1");
}

// A kept document holds only the part of the parse it uses: whatever value ends the text (the last
// string's bytes, a number that takes two tape entries, an empty container), it reads as parsed.
TEST(Object, KeepsEveryValueOfItsText) {
  // Each text ends differently: a long string, escaped and surrogate-pair strings, numbers at both
  // integer extremes and with an exponent, empty containers, and bare scalars.
  for (std::string_view text : {R"({"a":"x","last":"the very last string"})",
                                R"({"s":"","t":"\u00e9\n\"q\"","u":"\ud83d\ude00"})",
                                R"([1,-2,18446744073709551615,2.5e-3])",
                                R"({"k":"v","n":-9223372036854775808})",
                                R"({"e":{},"f":[],"g":[{}],"h":""})",
                                R"("alone")", "42", "null", "[]"}) {
    SCOPED_TRACE(text);
    kube::JsonParser reader;
    const auto expected = reader.parse(text);
    const auto object = kube::Object::parse(text);
    ASSERT_TRUE(expected.has_value());
    ASSERT_TRUE(object.has_value());
    // A kept document must equal a fresh parser's result both as a Value and as serialised JSON.
    EXPECT_EQ(object->value(), *expected);
    EXPECT_EQ(object->to_json(), expected->to_json());
  }
}

TEST(Object, StructuralEquality) {
  // Key order is ignored, so the reordered object compares equal.
  EXPECT_EQ(parse(R"({"a":1,"b":[1,{"c":null}]})").value(), parse(R"({"b":[1,{"c":null}],"a":1})").value());
  // 1 and 1.0 differ, as an integer and a floating-point number.
  EXPECT_NE(parse(R"({"a":1})").value(), parse(R"({"a":1.0})").value());
  // Array order counts.
  EXPECT_NE(parse(R"({"a":[1,2]})").value(), parse(R"({"a":[2,1]})").value());
  EXPECT_NE(parse(R"({"a":1})").value(), parse(R"({"a":1,"b":2})").value());
}

TEST(Object, TypedFieldsOfAPod) {
  const auto pod = parse(fixture("pod_managed_fields.json"));
  const auto owners = kube::owner_references(pod.value());
  ASSERT_EQ(owners.size(), 1u);
  EXPECT_EQ(owners[0].kind, "StatefulSet");
  EXPECT_EQ(owners[0].uid, "11111111-2222-3333-4444-555555555555");
  EXPECT_TRUE(owners[0].controller);

  const auto containers = kube::containers(pod.spec());
  ASSERT_EQ(containers.size(), 2u);
  EXPECT_EQ(containers[0].ports.at(0).container_port, 80);
  EXPECT_EQ(containers[0].resources["requests"]["cpu"].string(), "100m");
  // A missing initContainers field gives an empty list.
  EXPECT_TRUE(kube::containers(pod.spec(), "initContainers").empty());

  const auto statuses = kube::container_statuses(pod.status());
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0].state.kind, kube::ContainerState::Kind::Running);
  EXPECT_EQ(statuses[1].restart_count, 7);
  EXPECT_EQ(statuses[1].state.kind, kube::ContainerState::Kind::Waiting);
  EXPECT_EQ(statuses[1].state.reason, "CrashLoopBackOff");
  EXPECT_EQ(statuses[1].last_state.exit_code, 137);
  EXPECT_EQ(statuses[1].last_state.finished_at, kube::parse_rfc3339("2024-05-01T12:11:00.5Z"));

  const auto conditions = kube::conditions(pod.status());
  ASSERT_EQ(conditions.size(), 1u);
  EXPECT_EQ(conditions[0].status, "False");
  EXPECT_TRUE(conditions[0].last_transition_time.has_value());
}

TEST(Object, LabelSelectors) {
  // A null or absent selector gives none, while {} gives a present selector with no terms.
  EXPECT_FALSE(kube::label_selector(parse(R"({"s":null})").value()["s"]).has_value());
  EXPECT_FALSE(kube::label_selector(kube::Value{}).has_value());
  // A selector views the texts of its document, which must outlive it.
  const auto empty_object = parse(R"({})");
  const auto empty = kube::label_selector(empty_object.value());
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->match_labels.empty());
  const auto object =
      parse(R"({"matchLabels":{"app":"web"},"matchExpressions":[{"key":"tier","operator":"In","values":["a","b"]}]})");
  const auto s = kube::label_selector(object.value());
  ASSERT_TRUE(s.has_value());
  ASSERT_EQ(s->match_labels.size(), 1u);
  EXPECT_EQ(s->match_labels[0].second, "web");
  ASSERT_EQ(s->match_expressions.size(), 1u);
  EXPECT_EQ(s->match_expressions[0].op, "In");
  EXPECT_EQ(s->match_expressions[0].values.size(), 2u);
}

TEST(Time, Rfc3339) {
  using namespace std::chrono;
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> unix_nanos;
  };
  // An offset is subtracted: 14:30 at +02:30 is 12:00 UTC. Lower-case t and z are accepted, a time
  // one second before the epoch gives -1e9 nanoseconds, and the year bounds map onto Time::max and
  // Time::min. Refused: a leap day in a non-leap year, hour 24, no zone, an empty or ten-digit
  // fraction, an offset without a colon, trailing text and unpadded fields.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"2024-05-01T12:00:00Z", 1714564800LL * 1'000'000'000},
      {"2024-05-01T12:00:00.123456Z", 1714564800LL * 1'000'000'000 + 123'456'000},
      {"2024-05-01T14:30:00+02:30", 1714564800LL * 1'000'000'000},
      {"2024-05-01t12:00:00z", 1714564800LL * 1'000'000'000},
      {"2024-02-29T00:00:00Z", 1709164800LL * 1'000'000'000},
      {"1969-12-31T23:59:59Z", -1'000'000'000LL},
      {"9999-12-31T23:59:59Z", kube::Time::max().time_since_epoch().count()},
      {"0001-01-01T00:00:00Z", kube::Time::min().time_since_epoch().count()},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2024-05-01T24:00:00Z", std::nullopt},
      {"2024-05-01T12:00:00", std::nullopt},
      {"2024-05-01T12:00:00.Z", std::nullopt},
      {"2024-05-01T12:00:00.1234567890Z", std::nullopt},
      {"2024-05-01T12:00:00+0200", std::nullopt},
      {"2024-05-01T12:00:00Zjunk", std::nullopt},
      {"2024-5-1T12:00:00Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = kube::parse_rfc3339(c.text);
    // Presence is asserted first, so a wrong success or failure stops the row before the value is
    // read.
    ASSERT_EQ(parsed.has_value(), c.unix_nanos.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->time_since_epoch().count(), *c.unix_nanos);
    }
  }
  // Output is normalised to UTC with Z, and trailing fraction zeros are dropped (.120 becomes
  // .12), with no fraction at all when it is zero; times before the epoch format normally.
  EXPECT_EQ(kube::format_rfc3339(*kube::parse_rfc3339("2024-05-01T14:30:00+02:30")), "2024-05-01T12:00:00Z");
  EXPECT_EQ(kube::format_rfc3339(*kube::parse_rfc3339("2024-05-01T12:00:00.120Z")), "2024-05-01T12:00:00.12Z");
  EXPECT_EQ(kube::format_rfc3339(kube::Time{}), "1970-01-01T00:00:00Z");
  EXPECT_EQ(kube::format_rfc3339(*kube::parse_rfc3339("1969-12-31T23:59:59Z")), "1969-12-31T23:59:59Z");
}

}  // namespace
