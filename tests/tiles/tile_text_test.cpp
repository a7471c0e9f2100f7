// A tile's value is one line: a selector or a probe's command that holds a line break or a
// bidirectional control shows them as their escapes, on the first build and on reloads. A value the
// builder made of several lines (a node's OS, its taints, a strategy, a selector, a probe) keeps
// those lines, each escaped.

#include <memory>

#include <gtest/gtest.h>

#include "app/elements/tiles/tile_builders.h"
#include "app/elements/tiles/tile_values.h"
#include "app/elements/tiles/tile_views.h"
#include "tile_fixtures.h"

namespace {

using elements::tiles::TileKind;
using elements::tiles::TileTypeView;
using entity::Entity;

QLabel& value_label(elements::tiles::TileView& tile) {
  if (auto* state = dynamic_cast<elements::tiles::TileState*>(&tile)) return state->value();
  return dynamic_cast<elements::tiles::Tile&>(tile).value();
}

TEST(TileText, ValuesShowControlCharactersAsEscapes) {
  const auto style = controls::style::Style::dark();
  const TileTypeView records[] = {
      {TileTypeView::Text{"Selector", "app=web\nfake: x"}},
      {TileTypeView::StateAuto{"Phase", "app=web\nfake: x"}},
      {TileTypeView::State{row_set::State::running("Running"), "State", "app=web\nfake: x"}},
  };
  for (const auto& record : records) {
    SCOPED_TRACE(record.caption());
    std::unique_ptr<elements::tiles::TileView> tile(elements::tiles::make_tile(record, style, nullptr));
    EXPECT_EQ(value_label(*tile).text(), QStringLiteral("app=web\\nfake: x"));
    TileTypeView changed = record;
    std::visit([](auto& content) {
      if constexpr (requires { content.value; }) content.value = "\u202Eeurt";
    }, changed.content);
    tile->update_from(changed);
    EXPECT_EQ(value_label(*tile).text(), QStringLiteral("\\u202Eeurt"));
  }
}

TEST(TileText, LinesOfTheBuilderStayLinesEachEscaped) {
  const auto style = controls::style::Style::dark();
  const auto record = elements::tiles::values::lines_text("OS", {"Debian 12\nfake: x", "linux/amd64"});
  std::unique_ptr<elements::tiles::TileView> tile(elements::tiles::make_tile(record, style, nullptr));
  EXPECT_EQ(value_label(*tile).text(), QStringLiteral("Debian 12\\nfake: x\nlinux/amd64"));
  tile->update_from(elements::tiles::values::lines_text("OS", {"Debian 13", "linux/\u202Earm64"}));
  EXPECT_EQ(value_label(*tile).text(), QStringLiteral("Debian 13\nlinux/\\u202Earm64"));
}

TEST(TileText, BuildersShowTheirLinesAsLines) {
  const auto style = controls::style::Style::dark();
  struct Case {
    const char* what;
    TileKind code;
    Entity copy;
    const char* shown;
  };
  const Case cases[] = {
      {"rolling update",
       TileKind::Strategy,
       tiles_test::own<Entity::Deployment>(
           R"({"spec":{"strategy":{"type":"RollingUpdate","rollingUpdate":{"maxSurge":"25%","maxUnavailable":1}}}})"),
       "Strategy: RollingUpdate\nMaxSurge: 25%\nMaxUnavailable: 1"},
      {"labels and expressions",
       TileKind::Selector,
       tiles_test::own<Entity::Deployment>(
           R"({"spec":{"selector":{"matchLabels":{"app":"\u202Eweb"},"matchExpressions":[{"key":"env","operator":"NotIn","values":["dev"]}]}}})"),
       "Labels: app=\\u202Eweb\nMatch Expressions: env NotIn (dev)"},
      {"probe",
       TileKind::ReadinessProbe,
       Entity::Container{tiles_test::object(R"({"readinessProbe":{"exec":{"command":["cat","/tmp/ready"]}}})"),
                         std::nullopt},
       "exec:\n  command:\n  - cat\n  - /tmp/ready"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto records = elements::tiles::build_tiles(std::vector{c.code}, c.copy, {});
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1U);
    std::unique_ptr<elements::tiles::TileView> tile(elements::tiles::make_tile(records->front(), style, nullptr));
    EXPECT_EQ(value_label(*tile).text().toStdString(), c.shown);
  }
}

}  // namespace
