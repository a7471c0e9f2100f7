#include <gtest/gtest.h>

#include <algorithm>

#include "kube/object.h"
#include "kube/object_depth.h"
#include "kube/yaml.h"
#include "kube/yaml_nesting.h"
#include "support.h"

namespace {

using objects_test::parse;

// Writes `json` as YAML and reads it back; the result must be the same JSON value.
void expect_round_trip(std::string_view json, kube::yaml::Form form = kube::yaml::Form::Metadata) {
  const auto object = parse(json);
  const auto yaml = kube::yaml::write(object.value(), form);
  ASSERT_TRUE(yaml.has_value()) << yaml.error().message;
  const auto back = kube::yaml::to_json(*yaml);
  ASSERT_TRUE(back.has_value()) << back.error().message << "\n" << *yaml;
  EXPECT_EQ(parse(*back).value(), object.value()) << *yaml << "\n" << *back;
}

TEST(Yaml, TrickyScalarsRoundTrip) {
  // Each string would read back as another type, or not at all, if it were written plain.
  const std::string_view strings[] = {
      "true", "True", "yes", "no", "on", "OFF", "y", "n", "null", "Null", "~", "", " ", "0755", "0o17", "0x1F",
      "1e3", "1.5", ".5", "-1", "+1", "1_000", "1:20", ".inf", "-.inf", ".nan", " leading", "trailing ",
      "multi\nline", "multi\nline\n", "multi\nline\n\n", "\nfirst empty", "  indented\nsecond", "tab\there",
      "a: b", "a #b", "#comment", "- item", "? key", "[x]", "{x}", "*alias", "&anchor", "!tag", "%dir", "@at",
      "`tick`", "'single'", "\"double\"", "back\\slash", "cr\rlf", "nul\x01", "uni\u00e9", "line\u2028sep",
      "trailing line \nx", "key:", "--- ", "...", "=", "<<", "0b101", "1.", "100m", "1Gi", "nginx:1.25",
      "bidi\u202Eoverride", "iso\u2066late\u2069", "mark\u200F", "frame\uFDD0mark\uFDD1", "c1\u0080\u009F",
      "nonchar\uFFFE\uFFFF", "bom\uFEFF", "multi\nline\u202E", "multi\nline\uFDD0\n", "nbsp\u00A0x"};
  for (auto s : strings) {
    SCOPED_TRACE(s);
    std::string json = "{\"metadata\":{\"labels\":{\"k\":";
    kube::append_json_string(json, s);
    json += "},\"annotations\":{";
    kube::append_json_string(json, s);
    json += ":\"as key\"}},\"data\":{\"v\":";
    kube::append_json_string(json, s);
    json += "},\"spec\":{\"ports\":[{\"port\":8080,\"targetPort\":";
    kube::append_json_string(json, s);
    json += "}]}}";
    expect_round_trip(json);
  }
}

// Characters that would reorder what the reader sees (bidirectional controls) or that a text
// editor takes for a paragraph break (U+FDD0, U+FDD1) never appear raw in the text: they are
// written as escapes of a double-quoted scalar, which reads back as the same string.
TEST(Yaml, CharactersThatHideOrBreakTheTextAreWrittenAsEscapes) {
  struct Case {
    const char* json;
    const char* yaml;
  };
  const Case cases[] = {
      {R"({"k":"invoice\u202Efdp.exe"})", "k: \"invoice\\u202Efdp.exe\"\n"},
      {R"({"k":"a\uFDD0b\uFDD1c"})", "k: \"a\\uFDD0b\\uFDD1c\"\n"},
      {R"({"k":"line\u2028sep\u2029para\u0085next"})", "k: \"line\\Lsep\\Ppara\\Nnext\"\n"},
      {R"({"k":"c1\u0080\u009f del\u007f"})", "k: \"c1\\x80\\x9F del\\x7F\"\n"},
      {R"({"k":"iso\u2066x\u2069 lrm\u200e alm\u061c"})", "k: \"iso\\u2066x\\u2069 lrm\\u200E alm\\u061C\"\n"},
      {R"({"k":"two\nlines\u202e"})", "k: \"two\\nlines\\u202E\"\n"},
      {R"({"k\u202e":"v"})", "\"k\\u202E\": v\n"},
      {R"({"k":"caf\u00e9\u00a0\ud83d\ude00"})", "k: caf\u00e9\u00a0\U0001F600\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto object = parse(c.json);
    EXPECT_EQ(kube::yaml::write(object.value(), kube::yaml::Form::Metadata).value_or("?"), c.yaml);
  }
}

TEST(Yaml, NumbersAndStructuresRoundTrip) {
  const std::string_view cases[] = {
      R"({"i":0,"n":-9223372036854775808,"u":18446744073709551615,"d":1.5,"e":1e300,"w":1.25})",
      R"({"t":true,"f":false,"nil":null,"empty":{},"none":[],"nested":[[1,[2]],{"a":[{}]}]})",
      R"({"port":80,"targetPort":"http","intOrString":"80"})",
      R"([1,"two",{"three":3}])",
      R"("just a string")",
  };
  for (auto json : cases) {
    SCOPED_TRACE(json);
    expect_round_trip(json);
  }
  // Keys beyond the 1024 characters of an implicit key.
  std::string json = "{\"" + std::string(2000, 'k') + "\":{\"" + std::string(1500, 'q') + "\":[1]}}";
  expect_round_trip(json);
}

TEST(Yaml, ObjectFormsOrderKeysAndDropManagedFields) {
  const auto object = parse(R"({"status":{"b":1,"a":2},"metadata":{"uid":"u","name":"cm","managedFields":[{"manager":"m"}]},
                                "kind":"ConfigMap","data":{"z":"1","a":"2"},"binaryData":{},"apiVersion":"v1","immutable":false})");
  const auto yaml = kube::yaml::write(object.value(), kube::yaml::Form::Object);
  ASSERT_TRUE(yaml.has_value());
  EXPECT_EQ(*yaml,
            "apiVersion: v1\nkind: ConfigMap\nbinaryData: {}\ndata:\n  a: \"2\"\n  z: \"1\"\nimmutable: false\n"
            "metadata:\n  name: cm\n  uid: u\nstatus:\n  a: 2\n  b: 1\n");

  const auto custom = parse(R"({"spec":{"b":1,"a":2},"metadata":{"name":"cr","managedFields":[]},"kind":"Foo","apiVersion":"x/v1","alpha":1})");
  const auto cr_yaml = kube::yaml::write(custom.value(), kube::yaml::Form::CustomResource);
  ASSERT_TRUE(cr_yaml.has_value());
  EXPECT_EQ(*cr_yaml, "apiVersion: x/v1\nkind: Foo\nmetadata:\n  name: cr\nalpha: 1\nspec:\n  a: 2\n  b: 1\n");

  const auto empty = parse("{}");
  EXPECT_EQ(kube::yaml::write(empty.value(), kube::yaml::Form::Metadata).value_or("?"), "{}\n");
}

TEST(Yaml, RepeatedJsonKeysKeepTheLast) {
  const auto object = parse(R"({"kind":"A","kind":"B","spec":{"x":1,"z":2,"x":3}})");
  const auto yaml = kube::yaml::write(object.value(), kube::yaml::Form::Object);
  ASSERT_TRUE(yaml.has_value());
  EXPECT_EQ(*yaml, "kind: B\nspec:\n  x: 3\n  z: 2\n");
  EXPECT_TRUE(kube::yaml::to_json(*yaml).has_value());
}

// An object nested `depth` levels, each with scalars and lists that block and flow style write
// apart.
std::string nested_object(std::size_t depth) {
  const std::size_t levels = depth - 2;  // the lists of the innermost object nest two more
  std::string json;
  for (std::size_t level = 0; level < levels; ++level) {
    // Keys and texts past the length of an implicit key, in block and in flow style.
    const std::size_t long_text = level == 7 || level == 150 ? 1100 : 1;
    json += R"({"plain":"text","we: ird":"a, [b] {c}: #d","long":")" + std::string(long_text, 'x') + R"(",")" +
            std::string(long_text, 'k') + R"(":1,"list":[1,2.5,true,null,"- x",[]],"empty":{},"a":)";
  }
  json += R"("end")";
  for (std::size_t level = 0; level < levels; ++level) json += "}";
  return json;
}

// A real object's few dozen levels are written in block style. Past that, the rest of a value goes
// on its line in flow style: block style indents every level further, 150 MB of text for what
// the API server stores at 10,000 levels. Both read back as the same value.
TEST(Yaml, DeepValuesGoOnOneLineInFlowStyle) {
  for (const std::size_t depth : {std::size_t{40}, kube::MAX_OBJECT_DEPTH}) {
    SCOPED_TRACE(depth);
    expect_round_trip(nested_object(depth));
    const auto yaml = kube::yaml::write(parse(nested_object(depth)).value(), kube::yaml::Form::Metadata);
    ASSERT_TRUE(yaml.has_value());
    if (depth == 40) {
      EXPECT_EQ(yaml->find('{'), yaml->find("{}"));  // no flow mapping but the empty ones
    } else {
      EXPECT_LT(yaml->size(), 2'000'000u);
    }
  }
}

// Plain scalars read as kubectl reads a manifest (go-yaml v2 under sigs.k8s.io/yaml), so that a
// save sends what `kubectl apply -f` of the same text would: a file mode 0400 is 256, not 400.
TEST(Yaml, ReaderReadsScalarsAsKubectlDoes) {
  struct Case {
    std::string_view yaml;
    std::string_view json;
  };
  const Case cases[] = {
      {"defaultMode: 0400\n", R"({"defaultMode":256})"},
      {"a: 0755\nb: -0755\nc: 0o17\nd: 0x1F\ne: 0b101\nf: -0x10\ng: 08\nh: 0\n",
       R"({"a":493,"b":-493,"c":15,"d":31,"e":5,"f":-16,"g":8,"h":0})"},
      {"a: 1_000\nb: 0x_1F\nc: 1_000.5\nd: _1\n", R"({"a":1000,"b":31,"c":1000.5,"d":"_1"})"},
      {"a: yes\nb: on\nc: Y\nd: no\ne: OFF\nf: n\ng: True\nh: yEs\n",
       R"({"a":true,"b":true,"c":true,"d":false,"e":false,"f":false,"g":true,"h":"yEs"})"},
      {"f: 1e3\ng: ~\nh: \"true\"\ni: 'x'\nj: .5\nk: 2.50\nl: 2001-12-14\n",
       R"({"f":1000,"g":null,"h":"true","i":"x","j":0.5,"k":2.5,"l":"2001-12-14"})"},
      // A float without a fraction is sent as Go writes a float64: without one.
      {"w: 1.0\nz: -0.0\n", R"({"w":1,"z":-0})"},
      {"a: !!str 12\nb: !!float 3.5\nc: !!int \"7\"\nd: !!str yes\n", R"({"a":"12","b":3.5,"c":7,"d":"yes"})"},
      {"base: &b {x: 1}\nuse: *b\nlist: [*b, *b]\n", R"({"base":{"x":1},"use":{"x":1},"list":[{"x":1},{"x":1}]})"},
      {"k: |\n  line1\n  line2\n", R"({"k":"line1\nline2\n"})"},
      {"k: >-\n  folded\n  text\n", R"({"k":"folded text"})"},
      {"1: one\ntrue: t\n", R"({"1":"one","true":"t"})"},
      {"", "null"},
      {"# only a comment\n", "null"},
      {"- 1\n- -2\n- +3\n- 1.5e-3\n- 18446744073709551615\n- -9223372036854775808\n",
       R"([1,-2,3,0.0015,18446744073709551615,-9223372036854775808])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaml);
    const auto json = kube::yaml::to_json(c.yaml);
    ASSERT_TRUE(json.has_value()) << json.error().message;
    EXPECT_EQ(parse(*json).value(), parse(c.json).value()) << *json;
  }
}

TEST(Yaml, ReaderRefusesWhatJsonCannotHold) {
  const std::string_view cases[] = {
      "a: 1\na: 2\n",            // duplicate key
      "? [a]\n: 1\n",            // non-scalar key
      "a: .inf\n",               // no JSON number
      "a: .nan\n",
      "a: !custom x\n",          // unknown tag
      "a: *missing\n",           // unknown alias
      "a: 1\n---\nb: 2\n",       // two documents
      "a: [1, 2\n",              // syntax error
      "a: b: c\n",
      "a: 99999999999999999999999\n",  // out of range integer
      "a: caf\xe9\n",                 // Latin-1, not UTF-8
      "%\xb4",                         // a directive with a stray byte (the parser never ended on it)
  };
  for (auto yaml : cases) {
    SCOPED_TRACE(yaml);
    const auto json = kube::yaml::to_json(yaml);
    EXPECT_FALSE(json.has_value()) << *json;
    if (!json) {
      EXPECT_FALSE(json.error().message.empty());
    }
  }
  EXPECT_EQ(kube::yaml::to_json("a: [1, 2\n").error().message, "2:1: flow sequence without a closing bracket");
  // An unterminated quoted scalar in a flow mapping past 1 KB: libfyaml once crashed drawing
  // the error's position.
  const std::string unterminated = "{   \"" + std::string(316, 'a') + " \"\"\n" + std::string(760, 'a');
  EXPECT_FALSE(kube::yaml::to_json(unterminated).has_value());
}

TEST(Yaml, AliasExpansionIsBounded) {
  // Each level doubles the text: 2^40 copies if nothing stopped it.
  std::string yaml = "a0: &a0 [\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"]\n";
  for (int i = 1; i <= 40; ++i) yaml += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" +
                                        std::to_string(i - 1) + ", *a" + std::to_string(i - 1) + "]\n";
  const auto json = kube::yaml::to_json(yaml);
  ASSERT_FALSE(json.has_value());
  EXPECT_NE(json.error().message.find("size limit"), std::string::npos);
}

}  // namespace

namespace {

std::string repeat(std::string_view unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

// The quick look refuses deep nesting before the parser spends seconds on it (its own bound is the
// kubeconfig's); real texts of every style pass, including brackets that are only text.
TEST(YamlNesting, RefusesDeepTextsOfEveryStyleAndPassesRealOnes) {
  struct Case {
    const char* name;
    std::string text;
    bool refused;
  };
  const std::string big = std::string(16 * 1024 * 1024, '[');
  const std::string real_object = R"(apiVersion: v1
kind: Pod
metadata:
  annotations:
    note: "[[[[[[[[ # not a comment"
    other: '{{{{ it''s text'
  name: web
spec:
  containers:
  - - args: [sh, -c, "echo [x]"]
      env: [{name: A, value: "]]]]"}]
  script: |
    [[[[[[[[[[
      {{{{{{{{
  # [[[[[[[[ a comment
)";
  const Case cases[] = {
      {"16 MiB of brackets", big, true},
      {"flow sequences", repeat("[", 300), true},
      {"flow mappings", repeat("{a: ", 300), true},
      {"compact sequences", repeat("- ", 300) + "x", true},
      {"complex keys", repeat("? ", 300) + "x", true},
      {"indentation", [] {
         std::string text;
         for (std::size_t level = 0; level < 300; ++level) text += std::string(level, ' ') + "k:\n";
         return text;
       }(),
       true},
      {"quoted brackets after a plain scalar are structure", "k: a \"\n" + repeat("[", 300), true},
      {"at the limit", repeat("[", 255) + repeat("]", 255), false},
      {"a real object", real_object, false},
      {"brackets in a block scalar", "data: |\n  " + repeat("[", 1000) + "\n", false},
      {"brackets in a comment", "# " + repeat("{", 1000) + "\nk: v\n", false},
      {"brackets in quotes", "k: \"" + repeat("[", 1000) + "\"\nj: '" + repeat("{", 1000) + "'\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kube::yaml::too_deep(c.text).has_value(), c.refused);
  }
  EXPECT_TRUE(kube::yaml::to_json(real_object).has_value()) << kube::yaml::to_json(real_object).error().message;
}

// How many levels a JSON text nests (its strings hold no brackets).
std::size_t json_depth(std::string_view json) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  for (const char c : json) {
    if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

// Edited YAML reads as deeply as the API server reads YAML (go-yaml's 10,000 levels), in every
// style and through aliases; a level deeper is refused with where and why, quickly however long
// the text.
TEST(YamlNesting, TextsReadAsDeeplyAsTheApiServerReadsThemAndNoDeeper) {
  constexpr std::size_t anchored = 5000;  // levels of the value an alias repeats deeper down
  struct Case {
    const char* name;
    std::string (*text)(std::size_t levels);
  };
  const Case cases[] = {
      {"flow sequences", [](std::size_t n) { return repeat("[", n) + repeat("]", n); }},
      {"flow mappings", [](std::size_t n) { return repeat("{a: ", n) + "1" + repeat("}", n); }},
      {"compact sequences", [](std::size_t n) { return repeat("- ", n) + "x"; }},
      {"flow below block mappings",
       [](std::size_t n) {
         std::string text;
         for (std::size_t level = 0; level < 10; ++level) text += std::string(2 * level, ' ') + "k:\n";
         return text + std::string(20, ' ') + repeat("[", n - 10) + repeat("]", n - 10) + "\n";
       }},
      {"an alias of a deep value, deeper down",
       [](std::size_t n) {
         return "a: &a " + repeat("[", anchored) + repeat("]", anchored) + "\nb: " + repeat("[", n - 1 - anchored) + "*a" +
                repeat("]", n - 1 - anchored) + "\n";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = kube::yaml::to_json(c.text(kube::MAX_OBJECT_DEPTH));
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(json_depth(*read), kube::MAX_OBJECT_DEPTH);
    const auto refused = kube::yaml::to_json(c.text(kube::MAX_OBJECT_DEPTH + 1));
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().message.find(": YAML nests deeper than 10000 levels"), std::string::npos)
        << refused.error().message;
  }
  const auto brackets = kube::yaml::to_json(std::string(16 * 1024 * 1024, '['));
  ASSERT_FALSE(brackets.has_value());
  EXPECT_EQ(brackets.error().message, "1:10001: YAML nests deeper than 10000 levels");
}

}  // namespace
