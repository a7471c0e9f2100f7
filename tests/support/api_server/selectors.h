#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_api {

struct ResourceType;

// Labels of an object, or the values of its selectable fields ("metadata.name" …).
using Pairs = std::vector<std::pair<std::string, std::string>>;

const std::string* find_value(const Pairs& pairs, std::string_view key);

// A label selector as the API server reads it: "a=b", "a==b", "a!=b", "a in (x,y)",
// "a notin (x)", "a", "!a", joined by commas.
class LabelSelector {
 public:
  enum class Op { Equals, NotEquals, In, NotIn, Exists, DoesNotExist };
  struct Requirement {
    std::string key;
    Op op;
    std::vector<std::string> values;
  };

  static std::expected<LabelSelector, std::string> parse(std::string_view text);
  bool matches(const Pairs& labels) const;
  bool empty() const { return requirements_.empty(); }

 private:
  std::vector<Requirement> requirements_;
};

// "field=value", "field==value", "field!=value" joined by commas, over the fields that the
// resource supports; a backslash escapes a backslash, "," or "=" in a value.
class FieldSelector {
 public:
  struct Requirement {
    std::string field;
    bool equals;
    std::string value;
  };

  static std::expected<FieldSelector, std::string> parse(std::string_view text, const ResourceType& type);
  bool matches(const Pairs& fields) const;
  bool empty() const { return requirements_.empty(); }

 private:
  std::vector<Requirement> requirements_;
};

}  // namespace test_api
