#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "app/elements/tiles/tile_row.h"
#include "app/elements/tiles/tile_views.h"
#include "tile_fixtures.h"
#include "ui/ui_actions.h"

namespace {

using elements::tiles::TileKind;
using elements::tiles::TileLink;
using elements::tiles::Tiles;
using elements::tiles::TileState;
using elements::tiles::TileView;
using entity::Entity;
using tiles_test::object;

const controls::style::Style STYLE = controls::style::Style::dark();

class Receiver final : public QObject, public controls::hyper_link::ShowEntityReceiver {
 public:
  void show_entity(const controls::hyper_link::HyperLinkEvent& event) override { events.push_back(event); }
  std::vector<controls::hyper_link::HyperLinkEvent> events;
};

std::unique_ptr<Tiles> row(elements::tiles::TileCodes codes, QObject* target = nullptr) {
  auto tiles = std::make_unique<Tiles>(STYLE, std::move(codes), target, 10.0);
  tiles->resize(900, 80);
  tiles->show();
  return tiles;
}

QStringList captions(Tiles& tiles) {
  QStringList out;
  for (auto* tile : tiles.tiles()) out << tile->caption().text();
  return out;
}

QLabel& value_label(TileView& tile) {
  if (auto* state = dynamic_cast<TileState*>(&tile)) return state->value();
  return dynamic_cast<elements::tiles::Tile&>(tile).value();
}

Entity pod(std::string_view status) {
  return Entity::Pod{object(std::string(R"({"spec":{"nodeName":"node-1"},"status":)") + std::string(status) + "}")};
}

TEST(TileRow, FirstReloadFixesTheTilesInCodeOrder) {
  struct Case {
    const char* name;
    elements::tiles::TileCodes codes;
    QStringList captions;
  };
  const Case cases[] = {
      {"pod row", {TileKind::PodPhase, TileKind::PodIp, TileKind::PodNode}, {"Phase", "Pod IP", "Node"}},
      {"order of the list, not of the codes", {TileKind::QosClass, TileKind::PodPhase},
       {"Quality of Service (QOS)", "Phase"}},
      {"codes of other kinds make no tile", {TileKind::NodeStatus, TileKind::PodNode, TileKind::Strategy}, {"Node"}},
      {"empty code list", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tiles = row(c.codes);
    tiles->reload(pod(R"({"phase":"Running","podIP":"10.1.1.1"})"));
    EXPECT_EQ(captions(*tiles), c.captions);
    tiles->reload(pod(R"({"phase":"Pending"})"));
    EXPECT_EQ(captions(*tiles), c.captions);
    const auto children = tiles->findChildren<QWidget*>();
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](QWidget* child) { return dynamic_cast<TileView*>(child) != nullptr; }),
              c.captions.size());
  }
}

TEST(TileRow, TextTilesHideEmptyValuesFromTheSecondReload) {
  auto tiles = row({TileKind::PodPhase, TileKind::PodIp});
  tiles->reload(pod(R"({"phase":"Pending"})"));
  auto& phase = *tiles->tiles()[0];
  auto& ip = *tiles->tiles()[1];
  EXPECT_TRUE(ip.isVisible()) << "an empty value shows at the first reload";
  EXPECT_EQ(value_label(ip).text(), "");

  tiles->reload(pod(R"({"phase":"Running","podIP":"10.1.1.1"})"));
  EXPECT_EQ(value_label(phase).text(), "Running");
  EXPECT_EQ(value_label(ip).text(), "10.1.1.1");
  EXPECT_TRUE(ip.isVisible());

  tiles->reload(pod(R"({"phase":"Running"})"));
  EXPECT_FALSE(ip.isVisible());
  EXPECT_EQ(value_label(ip).text(), "10.1.1.1") << "a hidden tile keeps its last text";

  tiles->reload(pod(R"({"phase":"Running","podIP":"10.2.2.2"})"));
  EXPECT_TRUE(ip.isVisible());
  EXPECT_EQ(value_label(ip).text(), "10.2.2.2");
}

TEST(TileRow, StateTilesTakeTheColourOfTheirState) {
  auto job = [](std::string_view type) {
    return Entity::Job{object(std::string(R"({"status":{"conditions":[{"status":"True","type":")") +
                              std::string(type) + R"("}]}})")};
  };
  struct Case {
    const char* word;
    QColor color;
  };
  const Case cases[] = {
      {"Complete", STYLE.status.running},
      {"Failed", STYLE.status.failed},
      {"Suspended", STYLE.status.pending},
  };
  auto tiles = row({TileKind::JobStatus});
  tiles->reload(Entity::Job{object("{}")});
  auto& status = dynamic_cast<TileState&>(*tiles->tiles().at(0));
  EXPECT_FALSE(status.isVisible()) << "a state tile with an empty value starts hidden";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    tiles->reload(job(c.word));
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(status.value().text(), c.word);
    EXPECT_EQ(status.value().palette().color(QPalette::WindowText), c.color);
  }
  tiles->reload(Entity::Job{object("{}")});
  EXPECT_FALSE(status.isVisible());
}

TEST(TileRow, GivenStatesColourTheirValue) {
  auto tiles = row({TileKind::CronJobSuspended});
  tiles->reload(Entity::CronJob{object(R"({"spec":{"suspend":true}})")});
  auto& suspended = dynamic_cast<TileState&>(*tiles->tiles().at(0));
  EXPECT_EQ(suspended.value().text(), "Yes");
  EXPECT_EQ(suspended.value().palette().color(QPalette::WindowText), STYLE.status.pending);
  tiles->reload(Entity::CronJob{object(R"({"spec":{"suspend":false}})")});
  EXPECT_EQ(suspended.value().text(), "No");
  EXPECT_EQ(suspended.value().palette().color(QPalette::WindowText), STYLE.status.running);
}

TEST(TileRow, KindsWithoutBuilderChangeNothing) {
  auto tiles = row({TileKind::PodPhase});
  tiles->reload(Entity::ConfigMap{object("{}")});
  EXPECT_TRUE(tiles->tiles().empty()) << "no builder, no tiles yet";
  tiles->reload(pod(R"({"phase":"Running"})"));
  tiles->reload(Entity::ConfigMap{object("{}")});
  ASSERT_EQ(tiles->tiles().size(), 1u);
  EXPECT_EQ(value_label(*tiles->tiles()[0]).text(), "Running");
}

TEST(TileRow, LinkTilesFollowTheObjectOnEveryReload) {
  Receiver receiver;
  auto tiles = row({TileKind::StorageClaim, TileKind::StoragePhase}, &receiver);
  auto volume = [](std::string_view claim_ref) {
    return Entity::PersistentVolume{object(std::string(R"({"status":{"phase":"Bound"},"spec":{"claimRef":)") +
                                           std::string(claim_ref) + "}}")};
  };
  const std::string first = R"({"kind":"PersistentVolumeClaim","name":"data","namespace":"shop","uid":"07aa4e2c-8726-11e9-a8e8-42010a80015b"})";
  const std::string second = R"({"kind":"PersistentVolumeClaim","name":"logs","namespace":"ops","uid":"17aa4e2c-8726-11e9-a8e8-42010a80015b"})";
  tiles->reload(volume(first));
  auto& claim = dynamic_cast<TileLink&>(*tiles->tiles().at(0));
  EXPECT_TRUE(claim.link().isVisible());
  EXPECT_FALSE(claim.placeholder().isVisible());
  EXPECT_EQ(claim.link().text(), "data");

  tiles->reload(volume(second));
  EXPECT_EQ(claim.link().text(), "logs");
  const entity::EntityType logs = entity::EntityType::PersistentVolumeClaim{
      "17aa4e2c-8726-11e9-a8e8-42010a80015b", "logs", "ops"};
  EXPECT_EQ(claim.link().entity_type(), logs);
  ui_test::click(&claim.link(), claim.link().text_rect().center());
  ASSERT_EQ(receiver.events.size(), 1u);
  EXPECT_EQ(receiver.events[0].entity_type, logs);

  tiles->reload(volume("null"));
  EXPECT_FALSE(claim.link().isVisible()) << "a volume that lost its claim links nowhere";
  EXPECT_TRUE(claim.placeholder().isVisible());
  EXPECT_EQ(claim.placeholder().text(), "-");

  tiles->reload(volume(first));
  EXPECT_TRUE(claim.link().isVisible());
  EXPECT_FALSE(claim.placeholder().isVisible());
  EXPECT_EQ(claim.link().text(), "data");
}

TEST(TileRow, AVolumeWithoutClaimShowsADash) {
  auto tiles = row({TileKind::StorageClaim});
  tiles->reload(Entity::PersistentVolume{object(R"({"status":{"phase":"Available"}})")});
  auto& claim = dynamic_cast<TileLink&>(*tiles->tiles().at(0));
  EXPECT_FALSE(claim.link().isVisible());
  EXPECT_TRUE(claim.placeholder().isVisible());
  EXPECT_TRUE(claim.isVisible());
}

TEST(TileRow, ValuesAreShownAsPlainText) {
  auto tiles = row({TileKind::PodPhase, TileKind::PodNode});
  const auto markup = Entity::Pod{object(R"({"spec":{"nodeName":"<img src=x>&amp;"},"status":{"phase":"<b>Running</b>"}})")};
  tiles->reload(markup);
  for (auto* tile : tiles->tiles()) {
    EXPECT_EQ(value_label(*tile).textFormat(), Qt::PlainText);
    EXPECT_EQ(tile->caption().textFormat(), Qt::PlainText);
  }
  EXPECT_EQ(value_label(*tiles->tiles()[0]).text(), "<b>Running</b>");
  EXPECT_EQ(value_label(*tiles->tiles()[1]).text(), "<img src=x>&amp;");
}

TEST(TileRow, ContainerRowsCountTimeToTheGivenClock) {
  auto tiles = row({TileKind::ContainerCurrentState, TileKind::ContainerStartedAt});
  const Entity container = Entity::Container{
      object(R"({"name":"app"})"), object(R"({"name":"app","state":{"running":{"startedAt":"2024-05-01T12:00:00Z"}}})")};
  tiles->reload_at(container, tiles_test::at("2024-05-01T12:00:45Z"));
  EXPECT_EQ(value_label(*tiles->tiles()[1]).text(), "45s");
  tiles->reload_at(container, tiles_test::at("2024-05-01T13:30:00Z"));
  EXPECT_EQ(value_label(*tiles->tiles()[1]).text(), "1h 30m");
  EXPECT_EQ(value_label(*tiles->tiles()[0]).palette().color(QPalette::WindowText), STYLE.status.running);
}

// A value of any length (a long selector, a probe's command) never widens the row: the row can
// be narrower than its values, which are then cut with "…" and shown whole in their tooltips.
TEST(TileRow, LongValuesAreCutToTheRowAndShownWholeInTheirTooltips) {
  std::string selector, command;
  for (int i = 0; i < 40; ++i) selector += (i > 0 ? "," : "") + std::string(R"("label-)") + std::to_string(i) + R"(":"value")";
  for (int i = 0; i < 60; ++i) command += " --flag-" + std::to_string(i) + "=on";
  struct Case {
    const char* what;
    elements::tiles::TileCodes codes;
    Entity copy;
    QString part;  // of the whole value
  };
  const Case cases[] = {
      {"service selector", {TileKind::ServiceSelector},
       Entity::Service{object(R"({"spec":{"type":"ClusterIP","selector":{)" + selector + "}}}")},
       QStringLiteral("label-39")},
      {"probe command", {TileKind::LivenessProbe},
       Entity::Container{object(R"({"name":"app","livenessProbe":{"exec":{"command":["sh","-c","check)" + command + R"("]}}})"),
                         std::nullopt},
       QStringLiteral("--flag-59")},
  };
  constexpr int WIDTH = 400;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* tiles = new Tiles(STYLE, c.codes, nullptr, 10.0);
    layout->addWidget(tiles);
    tiles->reload(c.copy);
    page.resize(WIDTH, 200);
    page.show();
    auto& value = dynamic_cast<controls::elided_label::ElidedLabel&>(value_label(*tiles->tiles().front()));
    // Laid out: the value is cut to the room the page gives it.
    EXPECT_TRUE(ui_test::wait_until([&] { return value.elided() && value.width() <= WIDTH && tiles->width() <= WIDTH; }));
    EXPECT_LE(page.minimumSizeHint().width(), WIDTH);
    EXPECT_LE(tiles->width(), WIDTH);
    EXPECT_TRUE(value.text().contains(c.part));
    EXPECT_LE(value.width(), WIDTH);
    EXPECT_TRUE(value.elided());
    EXPECT_TRUE(value.toolTip().contains(c.part)) << value.toolTip().toStdString();
  }
}

}  // namespace
