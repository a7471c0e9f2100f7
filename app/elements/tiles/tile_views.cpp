#include "app/elements/tiles/tile_views.h"

#include <type_traits>
#include <utility>
#include <variant>

#include <QVBoxLayout>

#include "app/controls/fonts.h"
#include "app/controls/text_field.h"
#include "app/elements/common/qt_text.h"
#include "background/entity/entity_id.h"

namespace elements::tiles {

namespace {

constexpr double CAPTION_SIZE = 12.0;
constexpr double VALUE_SIZE = 15.0;
constexpr int SPACING = 3;

void set_text_color(QLabel& label, const QColor& color) {
  QPalette colours = label.palette();
  colours.setColor(QPalette::WindowText, color);
  label.setPalette(colours);
}

// The name a link shows, when its target names one object by a non-empty name.
std::optional<QString> link_name(const entity::EntityType& target) {
  const auto id = target.extract_id();
  if (!id || id->name.empty()) return std::nullopt;
  return QString::fromStdString(id->name);
}

// A text tile's value as shown.
QString shown_value(const TileTypeView::Text& text) {
  return text.lines ? common::qt_text(text.value) : common::one_line_text(text.value);
}

}  // namespace

TileView::TileView(const controls::style::Style& style, const QString& caption, QWidget* parent) : QWidget(parent) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(SPACING);
  stack->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  caption_ = common::text_field::title_text_field(style.detail.caption, CAPTION_SIZE);
  caption_->setText(caption);
  stack->addWidget(caption_, 0, Qt::AlignLeft | Qt::AlignTop);
}

controls::elided_label::ElidedLabel* TileView::add_value_label(const QColor& color) {
  auto* label = new controls::elided_label::ElidedLabel;
  label->setFont(controls::fonts::ui_font(VALUE_SIZE));
  set_text_color(*label, color);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  add_value(label);
  return label;
}

void TileView::add_value(QWidget* value) {
  static_cast<QVBoxLayout*>(layout())->addWidget(value, 0, Qt::AlignLeft | Qt::AlignTop);
}

Tile::Tile(const controls::style::Style& style, const QString& caption, QWidget* parent)
    : TileView(style, caption, parent), value_(add_value_label(style.detail.value_text)) {}

void Tile::reload(const QString& value) {
  if (value.isEmpty()) {
    hide();
    return;
  }
  value_->set_text(value);
  // A tile not in its row yet would show as a window of its own; the row shows it.
  if (parentWidget() != nullptr) show();
}

void Tile::update_from(const TileTypeView& record) {
  if (const auto* text = std::get_if<TileTypeView::Text>(&record.content)) reload(shown_value(*text));
}

TileState::TileState(const QString& caption, const QString& value, std::optional<row_set::State> state,
                     controls::style::Style style, QWidget* parent)
    : TileView(style, caption, parent), style_(std::move(style)), value_(add_value_label(style_.detail.value_text)) {
  reload(value, std::move(state));
}

void TileState::reload(const QString& value, std::optional<row_set::State> state) {
  if (value.isEmpty()) {
    hide();
    return;
  }
  const auto shown = state ? std::move(*state) : row_set::State::from(value.toStdString());
  set_text_color(*value_, style_.state_color(shown.kind()));
  value_->set_text(value);
  // A tile not in its row yet would show as a window of its own; the row shows it.
  if (parentWidget() != nullptr) show();
}

void TileState::update_from(const TileTypeView& record) {
  if (const auto* automatic = std::get_if<TileTypeView::StateAuto>(&record.content)) {
    reload(common::one_line_text(automatic->value), std::nullopt);
  } else if (const auto* given = std::get_if<TileTypeView::State>(&record.content)) {
    reload(common::one_line_text(given->value), given->state);
  }
}

TileLink::TileLink(const controls::style::Style& style, const QString& caption, const entity::EntityType& target,
                   QObject* link_target, QWidget* parent)
    : TileView(style, caption, parent) {
  link_ = new controls::hyper_link::HyperLink({}, style, entity::EntityType::Cluster{}, link_target);
  // The size of the other tiles' values, so that a row's values share one line.
  link_->setFont(controls::fonts::ui_font(VALUE_SIZE));
  add_value(link_);
  placeholder_ = add_value_label(style.detail.value_text);
  placeholder_->set_text(QStringLiteral("-"));
  reload(target);
}

void TileLink::reload(const entity::EntityType& target) {
  const auto name = link_name(target);
  if (name && (link_->text() != *name || !(link_->entity_type() == target))) link_->set_entity_type(*name, target);
  link_->setVisible(name.has_value());
  placeholder_->setVisible(!name.has_value());
}

void TileLink::update_from(const TileTypeView& record) {
  if (const auto* link = std::get_if<TileTypeView::Link>(&record.content)) reload(link->target);
}

TileView* make_tile(const TileTypeView& record, const controls::style::Style& style, QObject* link_target) {
  const QString caption = common::qt_text(record.caption());
  return std::visit(
      [&](const auto& content) -> TileView* {
        using T = std::decay_t<decltype(content)>;
        if constexpr (std::is_same_v<T, TileTypeView::Text>) {
          auto* tile = new Tile(style, caption);
          // The first build shows an empty value as it is; later reloads hide it.
          tile->value().set_text(shown_value(content));
          return tile;
        } else if constexpr (std::is_same_v<T, TileTypeView::Link>) {
          return new TileLink(style, caption, content.target, link_target);
        } else if constexpr (std::is_same_v<T, TileTypeView::StateAuto>) {
          return new TileState(caption, common::one_line_text(content.value), std::nullopt, style);
        } else {
          return new TileState(caption, common::one_line_text(content.value), content.state, style);
        }
      },
      record.content);
}

}  // namespace elements::tiles
