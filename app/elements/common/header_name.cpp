#include "app/elements/common/header_name.h"

#include <optional>
#include <string>
#include <utility>

#include <QBoxLayout>

#include "app/elements/common/qt_text.h"
#include "background/entity/navigation_target.h"

namespace elements::common::header_name {

namespace {


// The links start where the name's text starts (the name view insets its text itself).
constexpr int LINK_INSET = 5;

// A link on a row of its own, as wide as its text, so that the empty space beside it is no link.
void add_link_row(QBoxLayout& stack, controls::hyper_link::HyperLink* link) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(LINK_INSET, 0, 0, 0);
  row->addWidget(link);
  row->addStretch(1);
  stack.addLayout(row);
}

// The first owner reference of an object's metadata, if it has any.
std::optional<kube::OwnerReference> first_owner(const kube::ObjectMeta& meta) {
  for (const auto& ref : meta.value()["ownerReferences"].items()) {
    return kube::OwnerReference{.api_version = ref["apiVersion"].string_or(""),
                                .kind = ref["kind"].string_or(""),
                                .name = ref["name"].string_or(""),
                                .uid = ref["uid"].string_or("")};
  }
  return std::nullopt;
}

}  // namespace

EntityHeaderName::EntityHeaderName(controls::style::Style style, QObject* target, QWidget* parent)
    : QWidget(parent), style_(std::move(style)) {
  name_ = text_field::title_text_view_resizable(style_.detail.value_text, 24.0);
  name_->setAccessibleName(QStringLiteral("Name"));
  namespace_ = new controls::hyper_link::HyperLink({}, style_, entity::EntityType::Namespace{}, target);
  owner_ = new controls::hyper_link::HyperLink({}, style_, entity::EntityType::Cluster{}, target);
  owner_->hide();
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(5, 5, 0, 0);
  stack->setSpacing(1);
  stack->addWidget(name_);
  add_link_row(*stack, namespace_);
  add_link_row(*stack, owner_);
}

void EntityHeaderName::reload(const entity::Entity& entity) {
  const kube::ObjectMeta meta = entity.metadata();
  name_->set_text(one_line_text(meta.name().value_or("")));
  const std::string namespace_name(meta.namespace_().value_or(""));
  namespace_->set_entity_type(QString::fromStdString(namespace_name), entity::EntityType::Namespace{namespace_name});

  std::optional<entity::EntityType> owner_type;
  QString owner_name;
  if (auto owner = first_owner(meta)) {
    owner_name = qt_text(owner->name);
    owner_type = entity::EntityType::from(entity::ObjectMetaOwnerReference{meta, *owner});
  }
  if (owner_type) owner_->set_entity_type(std::move(owner_name), std::move(*owner_type));
  owner_->setVisible(owner_type.has_value());
}

}  // namespace elements::common::header_name
