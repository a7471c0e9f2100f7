#include "tile_fixtures.h"

#include <gtest/gtest.h>

#include "app/elements/tiles/tile_builders.h"
#include "background/entity/entity_id.h"
#include "fixtures/shared_fixture.h"

namespace tiles_test {

kube::Object object(std::string_view json) {
  auto parsed = kube::Object::parse(json);
  if (!parsed) {
    ADD_FAILURE() << "fixture does not parse: " << parsed.error().message;
    return {};
  }
  return std::move(*parsed);
}

std::optional<kube::Object> shared_object(const char* path) {
  const auto text = test_fixtures::shared_fixture(path);
  if (!text) return std::nullopt;
  return object(*text);
}

kube::Time at(std::string_view rfc3339) {
  const auto time = kube::parse_rfc3339(rfc3339);
  if (!time) ADD_FAILURE() << "not a time: " << rfc3339;
  return time.value_or(kube::Time{});
}

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << shown.kind << " \"" << shown.caption << "\" = \"" << shown.value << "\"";
  if (shown.state) *out << " state " << static_cast<int>(*shown.state);
}

Shown lines(std::string caption, const std::vector<std::string>& lines) {
  std::string value;
  for (const auto& line : lines) {
    if (&line != &lines.front()) value += '\n';
    value += line;
  }
  return {'N', std::move(caption), std::move(value), {}};
}

std::vector<Shown> shown(const elements::tiles::TileContents& records) {
  using elements::tiles::TileTypeView;
  std::vector<Shown> out;
  for (const auto& record : records) {
    if (const auto* t = std::get_if<TileTypeView::Text>(&record.content)) {
      out.push_back({t->lines ? 'N' : 'T', t->caption, t->value, {}});
    } else if (const auto* l = std::get_if<TileTypeView::Link>(&record.content)) {
      const auto id = l->target.extract_id();
      out.push_back(link_to(l->caption, id ? id->name : ""));
    } else if (const auto* a = std::get_if<TileTypeView::StateAuto>(&record.content)) {
      out.push_back(state_auto(a->caption, a->value));
    } else if (const auto* s = std::get_if<TileTypeView::State>(&record.content)) {
      out.push_back(state(s->caption, s->value, s->state.kind()));
    }
  }
  return out;
}

void expect_tiles(const std::vector<Case>& cases, kube::Time now) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.copy) continue;  // a shared fixture that is not present
    const auto records = elements::tiles::build_tiles(c.codes, *c.copy, now);
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ(shown(*records), c.expected);
  }
}

}  // namespace tiles_test
