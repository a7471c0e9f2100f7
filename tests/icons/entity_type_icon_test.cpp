/*
 * Checks the image that icon() chooses for each EntityType. Every alternative is built with its
 * default value, and each must give SVG bytes that render visible pixels at 15 pixels. The listed
 * values must point at their kind's asset, and exactly 14 alternatives may fall back to the dot.
 * Images are matched by their span's address and length, not by comparing their content.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "assets/assets.h"
#include "background/entity/entity_type.h"
#include "tests/icons/pixels.h"

namespace {

using entity::EntityType;

// One value of every alternative, in index order.
template <std::size_t... I>
std::vector<EntityType> every_alternative(std::index_sequence<I...>) {
  // The pack expansion builds one default-constructed value for each index from 0 to COUNT-1.
  // Every alternative must therefore be default constructible, and a COUNT above the variant's
  // size fails to compile.
  return {EntityType(std::variant_alternative_t<I, EntityType::Variant>{})...};
}
std::vector<EntityType> every_alternative() {
  return every_alternative(std::make_index_sequence<EntityType::COUNT>{});
}

bool same_image(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // Only address and length are compared, so two assets with equal bytes held in different places
  // still count as different. This tells which asset was chosen, not merely what it looks like.
  return a.data() == b.data() && a.size() == b.size();
}

TEST(EntityTypeIcon, EveryValueHasAnImageTheRendererDrawsAt15Pixels) {
  for (const EntityType& type : every_alternative()) {
    SCOPED_TRACE("alternative " + std::to_string(type.index()));
    const auto icon = type.icon();
    ASSERT_FALSE(icon.empty());
    // Exact bytes, not a zero-padded block.
    EXPECT_NE(icon.back(), 0);
    QSvgRenderer renderer(QByteArray(reinterpret_cast<const char*>(icon.data()), static_cast<qsizetype>(icon.size())));
    ASSERT_TRUE(renderer.isValid());
    // The image is filled transparent first, so only what the renderer draws counts as painted.
    // render() scales the view box to the whole 15 by 15 image.
    QImage image(15, 15, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    EXPECT_GT(icons_test::painted_pixels(image), 0);
  }
}

TEST(EntityTypeIcon, ChoosesTheImageOfTheKind) {
  struct Case {
    EntityType type;
    // This holds a pointer to the asset's span itself, so same_image compares against the asset's
    // own storage.
    const std::span<const std::uint8_t>* image;
  };
  // A kind's plain list and its single object share the kind's image, as Job and JobList do. The
  // narrowed lists, such as those filtered by owner, node or labels, get the dot instead.
  const Case cases[] = {
      {EntityType::Cluster{}, &assets::CONTEXT},
      {EntityType::Workload{}, &assets::WORKLOAD},
      {EntityType::Configuration{}, &assets::CONFIGURATION},
      {EntityType::Networking{}, &assets::NETWORKING},
      {EntityType::Storage{}, &assets::STORAGE},
      {EntityType::Administration{}, &assets::ADMINISTRATION},
      {EntityType::AccessControl{}, &assets::ACCESS_CONTROL},
      {EntityType::JobList{}, &assets::JOB},
      {EntityType::Job{"uid", "backup", "ops", {}}, &assets::JOB},
      {EntityType::JobListWithOwnerReference{"uid", "ops"}, &assets::DOT},
      {EntityType::PodListWithMetrics{}, &assets::POD},
      {EntityType::Pod{"uid", "web-1", "shop"}, &assets::POD},
      {EntityType::PodListWithMetricsOnNode{"edge"}, &assets::DOT},
      {EntityType::PodListWithMetricsOwnerReference{"uid", "shop", {}}, &assets::DOT},
      {EntityType::PodListWithMetricsByLabels{"shop", {}}, &assets::DOT},
      {EntityType::NodeWithMetric{"uid", "edge"}, &assets::NODE},
      {EntityType::NodeMetric{"edge"}, &assets::DOT},
      {EntityType::CustomResourceDefinitionList{}, &assets::CUSTOM_RESOURCE_DEFINITION},
      {EntityType::CustomResourceDefinitionEntityList{"v1", "example.com", "Widget", false, "widgets"}, &assets::DOT},
      {EntityType::CustomResourceDefinitionEntity{}, &assets::DOT},
      {EntityType::CustomResourceDefinitionGroup{"example.com"}, &assets::DOT},
      {EntityType::EndpointSlice{"uid", "web-abc", "shop"}, &assets::ENDPOINT},
      {EntityType::EndpointList{}, &assets::DOT},
      {EntityType::Event{"Pod", "web-1", "shop"}, &assets::EVENT},
  };
  for (const auto& [type, image] : cases) {
    SCOPED_TRACE("alternative " + std::to_string(type.index()));
    EXPECT_TRUE(same_image(type.icon(), *image));
  }
}

// Exactly the values without a kind of their own show the dot, and the blue context drawing
// and the logo are never a kind's icon.
TEST(EntityTypeIcon, DotOnlyForValuesWithoutTheirOwnImage) {
  int dots = 0;
  for (const EntityType& type : every_alternative()) {
    SCOPED_TRACE("alternative " + std::to_string(type.index()));
    // Each alternative is visited exactly once, so this counts the alternatives without an image
    // of their own. Adding such an alternative must raise the 14 below.
    dots += same_image(type.icon(), assets::DOT) ? 1 : 0;
    EXPECT_FALSE(same_image(type.icon(), assets::CONTEXT_BLUE));
    EXPECT_FALSE(same_image(type.icon(), assets::APP_LOGO));
  }
  EXPECT_EQ(dots, 14);
}

}  // namespace
