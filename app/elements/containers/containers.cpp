#include "app/elements/containers/containers.h"

#include <optional>
#include <string_view>
#include <utility>

#include <QBoxLayout>

#include "app/controls/more_text.h"
#include "app/controls/text_field.h"
#include "app/elements/common/stack_color.h"
#include "app/elements/containers/container_block.h"

namespace elements::containers {

namespace {

constexpr int HEADING_INSET = 5;
constexpr int BLOCK_INSET = 10;
constexpr int BLOCK_SPACING = 15;
constexpr int SECTION_SPACING = 10;

struct PodParts {
  const kube::Object* object;
  const std::optional<kube::Object>* metrics;  // null for a pod value without metrics
};

std::optional<PodParts> pod_parts(const entity::Entity& entity) {
  if (const auto* p = entity.get_if<entity::Entity::PodWithMetric>()) return PodParts{&p->object, &p->metrics};
  if (const auto* p = entity.get_if<entity::Entity::Pod>()) return PodParts{&p->object, nullptr};
  return std::nullopt;
}

}  // namespace

std::vector<entity::Entity> container_values(ContainerListKind kind, const entity::Entity& pod, std::size_t limit) {
  std::vector<entity::Entity> values;
  const auto parts = pod_parts(pod);
  if (!parts) return values;
  const kube::Object& object = *parts->object;
  const bool init = kind == ContainerListKind::Init;
  const auto containers = object.spec()[init ? "initContainers" : "containers"];
  const auto statuses = object.status()[init ? "initContainerStatuses" : "containerStatuses"];
  for (const auto& container : containers.items()) {
    if (values.size() == limit) break;
    const auto name = container["name"].string();
    std::optional<kube::Object> status;
    for (const auto& candidate : statuses.items()) {
      if (name && candidate["name"].string() == name) {
        status = object.share(candidate);
        break;
      }
    }
    if (parts->metrics != nullptr) {
      values.emplace_back(entity::Entity::ContainerWithMetric{object.share(container), std::move(status), *parts->metrics});
    } else {
      values.emplace_back(entity::Entity::Container{object.share(container), std::move(status)});
    }
  }
  return values;
}

Containers::Containers(ContainerListKind kind, controls::style::Style style, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), kind_(kind) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(SECTION_SPACING);
  heading_ = common::text_field::title_text_field(style_.detail.caption, 15.0);
  heading_->setText(kind == ContainerListKind::Init ? QStringLiteral("Init") : QStringLiteral("Container"));
  heading_->setContentsMargins(HEADING_INSET, 0, 0, 0);
  stack->addWidget(heading_);
  more_ = common::text_field::title_text_field(style_.detail.caption, 12.0);
  more_->setContentsMargins(HEADING_INSET, 0, 0, 0);
  more_->hide();
  stack->addWidget(more_);
}

void Containers::build(const entity::Entity& pod) {
  built_ = true;
  auto& section = static_cast<QBoxLayout&>(*layout());
  const auto count = container_values(kind_, pod, MAX_BLOCKS).size();
  for (std::size_t i = 0; i < count; ++i) {
    auto elements = container_elements(style_);
    auto* block = new common::stack_color::StackColor(style_.detail.panel);
    block->stack().setContentsMargins(BLOCK_INSET, BLOCK_INSET, BLOCK_INSET, 0);
    block->stack().setSpacing(BLOCK_SPACING);
    for (const auto& element : elements) block->stack().addWidget(element.view());
    // Above the "more" line, which stays last.
    section.insertWidget(section.count() - 1, block);
    blocks_.push_back(block);
    groups_.push_back(std::move(elements));
  }
  common::stack_color::align_all(section);
}

void Containers::reload(const entity::Entity& entity) {
  if (!built_) build(entity);
  const auto values = container_values(kind_, entity, groups_.size());
  // Blocks and containers are paired by position in the pod's container lists, which a pod never
  // reorders.
  for (std::size_t i = 0; i < values.size() && i < groups_.size(); ++i)
    common::reloader::reload_all(groups_[i], values[i]);
  if (const auto pod = pod_parts(entity)) {
    show_more(pod->object->spec()[kind_ == ContainerListKind::Init ? "initContainers" : "containers"].size());
  }
}

// Only the bound leaves containers without a block (a pod's container list never changes).
void Containers::show_more(std::size_t containers) {
  const bool bounded = blocks_.size() == MAX_BLOCKS;
  const std::size_t more = bounded && containers > blocks_.size() ? containers - blocks_.size() : 0;
  controls::more_text::show_more(*more_, more);
}

}  // namespace elements::containers
