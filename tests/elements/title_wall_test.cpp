/*
 * Tests for TitleWall, which shows one Title per data key of a ConfigMap or Secret under a
 * caption. Once MAX_TITLES keys are shown, a "more" note says how many are left out. Entities are
 * built from JSON by config_map and secret, reloaded into the wall, and read back through its
 * layout, its Title children, its titles() map keyed by data key, and its accessibility
 * interfaces. Reloads are expected to keep the same Title object for a key that stays and to put
 * new keys after the kept ones. A secret wall keeps each value hidden until its viewport is
 * clicked.
 */
#include <string>
#include <vector>

#include <QLayout>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>

#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/elements/common/title_wall.h"
#include "kube/base64.h"
#include "page_probe.h"
#include "ui/ui_actions.h"

namespace {

using elements::common::title::Title;
using elements::common::title_wall::TitleWall;
using entity::Entity;

// Splices the data JSON raw. binaryData always carries one entry, so every ConfigMap also checks
// that binary data gets no title.
Entity config_map(std::string_view data) {
  return Entity::ConfigMap{
      elements_test::object(std::string(R"({"kind":"ConfigMap","metadata":{"name":"c"},"data":)") +
                            std::string(data) + R"(,"binaryData":{"bin":"AAEC"}})")};
}

// Builds the JSON by hand with keys escaped by append_json_string and values base64-encoded, as
// Secret data is stored. The back() check puts a comma before every pair but the first.
Entity secret(const std::vector<std::pair<std::string, std::string>>& data) {
  std::string json = R"({"kind":"Secret","metadata":{"name":"s"},"data":{)";
  for (const auto& [key, value] : data) {
    if (json.back() != '{') json += ',';
    kube::append_json_string(json, key);
    json += ':';
    kube::append_json_string(json, kube::base64_encode(value));
  }
  return Entity::Secret{elements_test::object(json + "}}")};
}

// "key=value" for each title, top to bottom.
std::vector<std::string> wall_rows(TitleWall& wall) {
  // Walking the layout gives the on-screen order, unlike the key-sorted titles() map. dynamic_cast
  // skips the caption, the note and any other non-Title item.
  std::vector<std::string> rows;
  for (int i = 0; i < wall.layout()->count(); ++i) {
    if (auto* t = dynamic_cast<Title*>(wall.layout()->itemAt(i)->widget())) {
      rows.push_back(t->caption()->text().toStdString() + "=" + t->value().toPlainText().toStdString());
    }
  }
  return rows;
}

TEST(TitleWall, ReloadsShowExactlyTheNewKeysKeepingTitlesThatStay) {
  TitleWall wall(QStringLiteral("Data"), false, controls::style::Style::dark());
  EXPECT_EQ(wall.caption().text(), QStringLiteral("Data"));
  struct Step {
    const char* name;
    Entity copy;
    std::vector<std::string> rows;
  };
  // The first copy sorts keys bytewise, so "Z" precedes "a". Later copies keep the old order and
  // append new keys: "0" lands last despite sorting first, and "Z" returns at the end after it was
  // dropped.
  const Step steps[] = {
      {"key order on the first copy; binary data not shown", config_map(R"({"b":"2","a":"1","Z":"<b>z</b>"})"),
       {"Z=<b>z</b>", "a=1", "b=2"}},
      {"a value changed, a key gone, a key added that sorts first",
       config_map(R"({"b":"two\nlines","a":"1","0":"new"})"), {"a=1", "b=two\nlines", "0=new"}},
      {"a key back after it went goes to the end", config_map(R"({"b":"2","0":"new","a":"1","Z":"again"})"),
       {"a=1", "b=2", "0=new", "Z=again"}},
      {"no data", config_map("null"), {}},
      {"another kind removes every title",
       Entity::Namespace{elements_test::object(R"({"metadata":{"name":"n"}})")}, {}},
  };
  std::map<std::string, Title*> kept;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    wall.reload(step.copy);
    // Flushes deferred deletions so that any Title a reload scheduled for deletion is gone before
    // count_children counts the wall's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wall_rows(wall), step.rows);
    EXPECT_EQ(elements_test::count_children<Title>(wall), step.rows.size());
    EXPECT_EQ(wall.titles().size(), step.rows.size());
    // A key that stays keeps its title.
    for (const auto& [key, title] : wall.titles()) {
      if (auto it = kept.find(key); it != kept.end()) {
        EXPECT_EQ(it->second, title) << key;
      }
    }
    // Carries this step's map to the next, so a key present in two consecutive steps must map to
    // the same Title pointer.
    kept = wall.titles();
  }
  EXPECT_EQ(wall.layout()->count(), 2);  // the caption and the hidden "more" line
  EXPECT_FALSE(wall.more_note().isVisibleTo(&wall));
}

// "key00000".."keyNNNNN" with the value "v", as one ConfigMap.
std::string many_keys(int count, std::string_view extra = {}) {
  std::string data = "{";
  for (int i = 0; i < count; ++i) {
    if (i > 0) data += ',';
    data += fmt::format(R"("key{:05}":"v{}")", i, i);
  }
  return data + std::string(extra) + "}";
}

// A ConfigMap of thousands of keys builds a bounded number of titles and says how many it
// leaves out; reloads keep the titles that stay and fill a freed place from the rest.
TEST(TitleWall, ManyKeysShowABoundedWallAndHowManyMore) {
  constexpr int KEYS = 2'000;
  constexpr auto SHOWN = TitleWall::MAX_TITLES;
  for (const bool secret_wall : {false, true}) {
    SCOPED_TRACE(secret_wall ? "secret" : "config map");
    TitleWall wall(QStringLiteral("Data"), secret_wall, controls::style::Style::dark());
    std::vector<std::pair<std::string, std::string>> secret_data;
    for (int i = 0; i < KEYS; ++i) secret_data.emplace_back(fmt::format("key{:05}", i), "v");
    wall.reload(secret_wall ? secret(secret_data) : config_map(many_keys(KEYS)));
    ASSERT_EQ(elements_test::count_children<Title>(wall), SHOWN);
    // titles() is ordered by key, so begin and rbegin are the first and last shown keys, key00000
    // and the key with index SHOWN - 1.
    EXPECT_EQ(wall.titles().begin()->first, "key00000");
    EXPECT_EQ(wall.titles().rbegin()->first, fmt::format("key{:05}", SHOWN - 1));
    // more counts the keys without a title: 2000 - SHOWN.
    EXPECT_EQ(wall.more(), KEYS - SHOWN);
    EXPECT_TRUE(wall.more_note().isVisibleTo(&wall));
    EXPECT_TRUE(wall.more_note().text().startsWith(QStringLiteral("… and "))) << wall.more_note().text().toStdString();
    // The line stays below every title.
    EXPECT_EQ(wall.layout()->itemAt(wall.layout()->count() - 1)->widget(), &wall.more_note());
  }

  TitleWall wall(QStringLiteral("Data"), false, controls::style::Style::dark());
  wall.reload(config_map(many_keys(KEYS)));
  const auto before = wall.titles();
  // key00000 goes, a value changes, a key is added: one title freed and filled by the next key.
  std::string data = many_keys(KEYS, R"(,"zz-new":"n")");
  // key00000 is removed together with its trailing comma so the JSON stays valid; key00001 only
  // changes its value and keeps its place.
  data.replace(data.find(R"("key00000":"v0",)"), std::string_view(R"("key00000":"v0",)").size(), "");
  data.replace(data.find(R"("key00001":"v1")"), std::string_view(R"("key00001":"v1")").size(), R"("key00001":"one")");
  wall.reload(config_map(data));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(elements_test::count_children<Title>(wall), SHOWN);
  EXPECT_FALSE(wall.titles().contains("key00000"));
  // The freed place goes to the next key in order, index SHOWN, not to "zz-new", which sorts after
  // every "key" name. One key gone and one added leaves the total at 2000, so more stays
  // unchanged.
  EXPECT_TRUE(wall.titles().contains(fmt::format("key{:05}", SHOWN)));
  EXPECT_EQ(wall.titles().at("key00001")->value().toPlainText(), QStringLiteral("one"));
  for (const auto& [key, title] : before) {
    if (key != "key00000") {
      EXPECT_EQ(wall.titles().at(key), title) << key;
    }
  }
  EXPECT_EQ(wall.more(), KEYS - SHOWN);

  // Fewer keys than the bound: every key shown, no line.
  wall.reload(config_map(R"({"a":"1"})"));
  EXPECT_EQ(wall.titles().size(), 1u);
  EXPECT_EQ(wall.more(), 0u);
  EXPECT_FALSE(wall.more_note().isVisibleTo(&wall));
}

TEST(TitleWall, SecretValuesStayHiddenAcrossReloadsUntilClicked) {
  TitleWall wall(QStringLiteral("Data"), true, controls::style::Style::dark());
  wall.resize(400, 400);
  wall.show();
  const std::string binary("\xff\xfe\x00\x01", 4);
  wall.reload(secret({{"password", "s3cr3t-pass"}, {"token", "tok-123"}, {"binary", binary}, {"empty", ""}}));
  // The second reload changes the password's value; it must stay hidden, as no title was clicked.
  wall.reload(secret({{"password", "s3cr3t-pass2"}, {"token", "tok-123"}, {"binary", binary}, {"empty", ""}}));
  // "s3cr3t" is a prefix of both password values, so one check covers both in the shown,
  // accessible and copied texts.
  for (const auto* hidden : {"s3cr3t", "tok-123"}) {
    SCOPED_TRACE(hidden);
    EXPECT_FALSE(elements_test::contains(elements_test::shown_texts(wall), hidden));
    EXPECT_FALSE(elements_test::contains(elements_test::accessible_texts(wall), hidden));
    EXPECT_FALSE(elements_test::contains(elements_test::copied_texts(wall), hidden));
  }
  // Keys stay visible while their values are hidden.
  EXPECT_TRUE(elements_test::contains(elements_test::shown_texts(wall), QStringLiteral("password")));

  auto* token = wall.titles().at("token");
  // Clicking a value's viewport reveals that one value only.
  ui_test::click(token->value().viewport());
  EXPECT_EQ(token->value().toPlainText(), QStringLiteral("tok-123"));
  // The revealed token stays revealed across the reload and shows the new value. The new key and
  // the unclicked password stay hidden, and "empty" is dropped.
  wall.reload(secret({{"password", "s3cr3t-pass2"}, {"token", "tok-456"}, {"binary", binary}, {"new", "n3w"}}));
  EXPECT_EQ(token->value().toPlainText(), QStringLiteral("tok-456"));
  EXPECT_TRUE(wall.titles().at("new")->value().hidden());
  EXPECT_TRUE(wall.titles().at("password")->value().hidden());
  EXPECT_FALSE(elements_test::contains(elements_test::shown_texts(wall), QStringLiteral("n3w")));

  // A value that is not UTF-8 text shows as empty once revealed.
  auto* bin = wall.titles().at("binary");
  ui_test::click(bin->value().viewport());
  EXPECT_EQ(bin->value().toPlainText(), QString());
}

// A screen reader meets each hidden value by its key and hears that it is hidden and how to show
// it, without the value; once clicked, the value reads as it shows.
TEST(TitleWall, AHiddenValueIsNamedByItsKeyAndSaysItIsHidden) {
  // Installs the accessibility interfaces before the wall is built and shown, so
  // queryAccessibleInterface below returns them.
  controls::accessible::install();
  TitleWall wall(QStringLiteral("Data"), true, controls::style::Style::dark());
  wall.resize(400, 400);
  wall.show();
  wall.reload(secret({{"password", "s3cr3t"}, {"a & <b>b</b>", "x"}}));
  // Name, description and value.
  using Read = std::vector<std::string>;
  // Returns an empty Read when no interface exists, so the comparisons fail instead of
  // dereferencing null.
  const auto read = [&](const char* key) {
    QAccessibleInterface* value = QAccessible::queryAccessibleInterface(&wall.titles().at(key)->value());
    if (value == nullptr) return Read{};
    return Read{value->text(QAccessible::Name).toStdString(), value->text(QAccessible::Description).toStdString(),
                value->text(QAccessible::Value).toStdString()};
  };
  const std::string hidden = "Hidden. Click to show the value.";
  EXPECT_EQ(read("password"), (Read{"password", hidden, ""}));
  // A key with "&" and markup must come through as the name verbatim, not escaped or rendered.
  EXPECT_EQ(read("a & <b>b</b>"), (Read{"a & <b>b</b>", hidden, ""}));

  ui_test::click(wall.titles().at("password")->value().viewport());
  // After the click the description is empty and the value is read out. The other key still
  // reports hidden, so revealing is per title.
  EXPECT_EQ(read("password"), (Read{"password", "", "s3cr3t"}));
  EXPECT_EQ(read("a & <b>b</b>"), (Read{"a & <b>b</b>", hidden, ""}));
}

}  // namespace
