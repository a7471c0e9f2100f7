#include "app/elements/common/title_wall.h"

#include <utility>

#include <QBoxLayout>

#include "app/controls/more_text.h"
#include "app/controls/text_field.h"
#include "app/elements/common/data_entries.h"
#include "app/elements/common/stack_color.h"

namespace elements::common::title_wall {

namespace {
constexpr int SPACING = 8;
constexpr int CAPTION_INSET = 5;
}  // namespace

TitleWall::TitleWall(QString title, bool secret, controls::style::Style style, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), secret_(secret) {
  auto* stack = new QVBoxLayout(this);
  stack->setSpacing(SPACING);
  caption_ = text_field::title_text_field(style_.detail.value_text, 16.0);
  caption_->setText(title);
  caption_->setContentsMargins(CAPTION_INSET, 0, 0, 0);
  stack->addWidget(caption_);
  more_ = text_field::title_text_field(style_.detail.caption, 12.0);
  more_->setContentsMargins(CAPTION_INSET, 0, 0, 0);
  more_->hide();
  stack->addWidget(more_);
}

void TitleWall::reload(const entity::Entity& entity) {
  auto entries = data_entries::data_entries(entity);
  auto& stack = static_cast<QBoxLayout&>(*layout());

  bool changed = false;
  for (auto it = titles_.begin(); it != titles_.end();) {
    if (entries.contains(it->first)) {
      ++it;
      continue;
    }
    stack.removeWidget(it->second);
    delete it->second;
    it = titles_.erase(it);
    changed = true;
  }
  // New titles go above the "more" line, which stays last.
  for (auto entry = entries.begin(); entry != entries.end() && titles_.size() < MAX_TITLES; ++entry) {
    const auto& key = entry->first;
    if (titles_.contains(key)) continue;
    auto* title = new title::Title(title::TitleKind::Name, style_, QString::fromStdString(key), Qt::Vertical, 12.0,
                                   14.0);
    title->setObjectName(QString::fromStdString(key));
    // A secret's value is hidden before it is ever set, so it is never shown for a moment.
    if (secret_) title->value().blur();
    stack.insertWidget(stack.count() - 1, title);
    titles_.emplace(key, title);
    changed = true;
  }
  if (changed) stack_color::align_all(stack);

  // Every key shown is among the entries, so the rest are the keys without a title.
  for (auto& [key, title] : titles_) {
    title->reload(entity::Entity::DataEntry{key, std::move(entries.at(key))});
    if (secret_) title->value().blur();
  }
  show_more(entries.size() - titles_.size());
}

void TitleWall::show_more(std::size_t count) {
  more_count_ = count;
  controls::more_text::show_more(*more_, count);
}

}  // namespace elements::common::title_wall
