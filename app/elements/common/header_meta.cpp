#include "app/elements/common/header_meta.h"

#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <QBoxLayout>

#include "app/controls/more_text.h"
#include "app/controls/text_field.h"
#include "app/elements/common/data_entries.h"
#include "app/elements/common/stack_color.h"

namespace elements::common::header_meta {

namespace {

constexpr double CAPTION_SIZE = 12.0;
constexpr double TEXT_SIZE = 14.0;
constexpr int PANEL_PADDING = 10;
// Captions start where the texts of the value views start.
constexpr int CAPTION_INSET = 5;

using Entries = std::map<std::string, std::string>;

// Keeps the first MAX_ENTRIES entries in key order; returns how many went.
std::size_t keep_first(Entries& entries) {
  if (entries.size() <= EntityHeaderMeta::MAX_ENTRIES) return 0;
  const std::size_t more = entries.size() - EntityHeaderMeta::MAX_ENTRIES;
  entries.erase(std::next(entries.begin(), EntityHeaderMeta::MAX_ENTRIES), entries.end());
  return more;
}

}  // namespace

EntityHeaderMeta::EntityHeaderMeta(controls::style::Style style, QWidget* parent)
    : QWidget(parent), style_(std::move(style)) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(PANEL_PADDING, PANEL_PADDING, PANEL_PADDING, PANEL_PADDING);
  stack->setSpacing(1);
  const auto caption = [](const QColor& color, const QString& text) {
    auto* label = text_field::title_text_field(color, CAPTION_SIZE);
    label->setText(text);
    label->setContentsMargins(CAPTION_INSET, 0, 0, 0);
    return label;
  };
  labels_ = text_field::title_text_view_resizable(style_.detail.value_text, TEXT_SIZE);
  annotations_ = text_field::title_text_view_resizable(style_.detail.value_text, TEXT_SIZE);
  // Each text is named by the caption above it.
  labels_->setAccessibleName(QStringLiteral("Labels"));
  annotations_->setAccessibleName(QStringLiteral("Annotations"));
  labels_more_ = caption(style_.detail.caption, QString());
  annotations_more_ = caption(style_.detail.caption, QString());
  labels_more_->hide();
  annotations_more_->hide();
  stack->addWidget(caption(style_.detail.value_text, QStringLiteral("Labels")));
  stack->addWidget(labels_);
  stack->addWidget(labels_more_);
  stack->addSpacing(PANEL_PADDING);
  stack->addWidget(caption(style_.detail.value_text, QStringLiteral("Annotations")));
  stack->addWidget(annotations_);
  stack->addWidget(annotations_more_);
}

void EntityHeaderMeta::reload(const entity::Entity& entity) {
  const kube::ObjectMeta meta = entity.metadata();
  auto labels = data_entries::sorted_string_map(meta.value()["labels"]);
  controls::more_text::show_more(*labels_more_, keep_first(labels));
  label_text_storage(*labels_, style_.detail.value_text, style_.detail.caption, labels, TEXT_SIZE);

  auto annotations = data_entries::sorted_string_map(meta.value()["annotations"]);
  std::optional<std::string> hidden_value;
  if (entity.is<entity::Entity::Secret>()) {
    if (auto found = annotations.extract(LAST_APPLIED)) hidden_value = std::move(found.mapped());
  }
  if (hidden_value && hidden_ == nullptr) {
    hidden_ = new title::Title(title::TitleKind::Name, style_, QString::fromLatin1(LAST_APPLIED), Qt::Vertical,
                               CAPTION_SIZE, TEXT_SIZE);
    // Hidden before it ever holds the value.
    hidden_->value().blur();
    layout()->addWidget(hidden_);
  }
  if (hidden_ != nullptr) {
    hidden_->setVisible(hidden_value.has_value());
    if (hidden_value) hidden_->reload(entity::Entity::DataEntry{LAST_APPLIED, *hidden_value});
  }
  controls::more_text::show_more(*annotations_more_, keep_first(annotations));
  label_text_storage(*annotations_, style_.detail.value_text, style_.detail.caption, annotations, TEXT_SIZE);
  // With the hidden annotation as the only one, "—" would say there are none.
  annotations_->setVisible(!(annotations.empty() && hidden_value.has_value()));
}

void EntityHeaderMeta::paintEvent(QPaintEvent*) { stack_color::paint_panel(*this, style_.detail.panel); }

}  // namespace elements::common::header_meta
