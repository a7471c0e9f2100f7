/*
 * Shows one labelled value of the detail page. The constructor places an optional caption above or
 * beside a read-only text view, and reload_at chooses what to put into that view from the title's
 * kind and the entity's variant: a namespace's phase, a pod's conditions, or a container's image,
 * command or name. For Phase, Conditions, Image and Command, an entity of another variant leaves
 * the view's text as it was. Conditions and command are written as coloured runs; the other kinds
 * set plain text, which is forced onto one line except for a data entry's value.
 */
#include "app/elements/common/title.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QStringList>

#include "app/controls/fonts.h"
#include "app/controls/text_field.h"
#include "app/elements/common/pod_conditions.h"
#include "app/elements/common/qt_text.h"

namespace elements::common::title {

namespace {

using text_field::TextRun;

// Left margin of the caption; when stacked vertically, it is also the right margin of the whole
// title.
constexpr int CAPTION_INSET = 5;


// The container of the two container variants; null for any other.
const kube::Object* container_of(const entity::Entity& entity) {
  if (const auto* c = entity.get_if<entity::Entity::Container>()) return &c->container;
  if (const auto* c = entity.get_if<entity::Entity::ContainerWithMetric>()) return &c->container;
  return nullptr;
}

const kube::Object* pod_of(const entity::Entity& entity) {
  if (const auto* p = entity.get_if<entity::Entity::Pod>()) return &p->object;
  if (const auto* p = entity.get_if<entity::Entity::PodWithMetric>()) return &p->object;
  return nullptr;
}

// The string entries of a list joined with single spaces; "-" when that says nothing.
QString joined_or_dash(const kube::Value& list) {
  // Non-string items are skipped. Empty strings still take a slot, so ["", "a"] gives " a", while
  // a list holding only empty strings, or no strings at all, gives "-". For example, ["sh", "-c"]
  // gives "sh -c".
  QStringList parts;
  bool any = false;
  for (const auto& item : list.items()) {
    if (const auto text = item.string()) {
      parts.push_back(one_line_text(*text));
      any = any || !text->empty();
    }
  }
  return any ? parts.join(QLatin1Char(' ')) : QStringLiteral("-");
}

// What a value without a caption is named for assistive tools (a container's name heads its
// block without one).
QString name_of(TitleKind kind) {
  switch (kind) {
    case TitleKind::Phase: return QStringLiteral("Phase");
    case TitleKind::Conditions: return QStringLiteral("Conditions");
    case TitleKind::Image: return QStringLiteral("Image");
    case TitleKind::Command: return QStringLiteral("Command");
    case TitleKind::Name:
    case TitleKind::Blank: break;
  }
  // Name comes here by falling through. A Blank without a caption takes its own branch in the
  // constructor and never asks for a name.
  return QStringLiteral("Name");
}

}  // namespace

Title::Title(TitleKind kind, controls::style::Style style, std::optional<QString> caption, Qt::Orientation orientation,
             double caption_size, double value_size, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), kind_(kind) {
  const bool vertical = orientation == Qt::Vertical;
  auto* layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
  // Vertical means the caption sits above the value; only that arrangement keeps an inset on the
  // right.
  layout->setContentsMargins(0, 0, vertical ? CAPTION_INSET : 0, 0);
  layout->setSpacing(0);
  value_ = text_field::title_text_view_resizable(style_.detail.value_text, value_size);
  if (caption) {
    caption_ = text_field::title_text_field(style_.detail.caption, caption_size);
    // Side by side, the caption ends in a colon; stacked, it is shown as given.
    caption_->setText(vertical ? *caption : *caption + QStringLiteral(":"));
    // Side by side, the caption's first line sits on the value's first baseline.
    const int lift = vertical ? 0
                              : std::max(0, QFontMetrics(value_->base_font()).ascent() -
                                                QFontMetrics(caption_->font()).ascent());
    // Example: a value ascent of 14 and a caption ascent of 11 give a lift of 3. The max keeps the
    // lift from going negative when the caption's font is the taller one.
    caption_->setContentsMargins(CAPTION_INSET, lift, 0, 0);
    layout->addWidget(caption_, 0, vertical ? Qt::Alignment() : Qt::AlignTop);
    // The caption says what the value is: a screen reader meets the value by that name.
    value_->setAccessibleName(*caption);
  } else if (kind_ == TitleKind::Blank) {
    // Only space between blocks: it keeps its place but shows nothing to read or to stop at.
    QSizePolicy keeps_place = value_->sizePolicy();
    // Retaining its size while hidden lets the blank view still hold the space the layout gave it.
    keeps_place.setRetainSizeWhenHidden(true);
    value_->setSizePolicy(keeps_place);
    value_->setFocusPolicy(Qt::NoFocus);
    value_->hide();
  } else {
    value_->setAccessibleName(name_of(kind_));
  }
  // Stretch 1 gives the value all the width the caption does not take.
  layout->addWidget(value_, 1);
}

// reload_at takes the moment explicitly, so the conditions text can be measured against a chosen
// time. reload simply uses the current clock.
void Title::reload(const entity::Entity& entity) { reload_at(entity, std::chrono::system_clock::now()); }

void Title::reload_at(const entity::Entity& entity, kube::Time now) {
  switch (kind_) {
    case TitleKind::Phase:
      if (const auto* ns = entity.get_if<entity::Entity::Namespace>())
        value_->set_text(one_line_text(ns->object.status()["phase"].string_or("")));
      break;
    case TitleKind::Conditions:
      show_conditions(entity, now);
      break;
    case TitleKind::Image:
      if (const auto* container = container_of(entity))
        value_->set_text(one_line_text((*container)["image"].string_or("")));
      break;
    case TitleKind::Command:
      show_command(entity);
      break;
    case TitleKind::Name:
      if (const auto* container = container_of(entity)) {
        value_->set_text(one_line_text((*container)["name"].string_or("")));
      } else if (const auto* entry = entity.get_if<entity::Entity::DataEntry>()) {
        // A value is often a file: its lines stay lines.
        value_->set_text(controls::outside_text::multi_line(QString::fromStdString(entry->value)));
      } else {
        value_->set_text(one_line_text(entity.metadata().name().value_or("")));
      }
      break;
    case TitleKind::Blank:
      // A single space gives the hidden view one line of text to measure its height by.
      value_->set_text(QStringLiteral(" "));
      break;
  }
}

void Title::show_conditions(const entity::Entity& entity, kube::Time now) {
  const auto* pod = pod_of(entity);
  if (pod == nullptr) return;
  auto text = conditions_text(kube::conditions(pod->status()), now);
  // The first run has no colour or font of its own, so it takes the view's.
  std::vector<TextRun> runs{{std::move(text.running), std::nullopt, std::nullopt}};
  // For a failure, a space separates the running text from the message, which is drawn in the
  // warning colour at 14 pixels, demi-bold.
  if (text.failed) {
    runs.front().text += QLatin1Char(' ');
    runs.push_back({std::move(text.message), style_.detail.warning_text,
                    controls::fonts::ui_font(14.0, QFont::DemiBold)});
  }
  value_->set_runs(std::move(runs));
}

void Title::show_command(const entity::Entity& entity) {
  const auto* container = container_of(entity);
  if (container == nullptr) return;
  const QFont label_font = controls::fonts::ui_font(11.0, QFont::Light);
  const QFont text_font = controls::fonts::ui_font(13.0, QFont::Light);
  const QColor& label = style_.detail.caption;
  const QColor& text = style_.detail.value_text;
  // The newline ends the command run, so the arguments begin on a line of their own. Labels are
  // 11-pixel light text in the caption colour; values are 13-pixel light text in the value colour.
  value_->set_runs({
      {QStringLiteral("command:"), label, label_font},
      {QStringLiteral(" ") + joined_or_dash((*container)["command"]) + QStringLiteral("\n"), text, text_font},
      {QStringLiteral("arguments:"), label, label_font},
      {QStringLiteral(" ") + joined_or_dash((*container)["args"]), text, text_font},
  });
}

}  // namespace elements::common::title
