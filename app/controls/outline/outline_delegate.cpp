#include "app/controls/outline/outline_delegate.h"

#include <QFontMetrics>
#include <QPainter>

#include "app/controls/fonts.h"
#include "app/controls/outline/outline_model.h"
#include "app/symbols/embedded_image.h"

namespace controls::outline {
namespace {

constexpr int SPACING = 4;

struct RowLook {
  int icon_size;
  int font_size;
};

constexpr RowLook GROUP_LOOK{18, 16};
constexpr RowLook ENTRY_LOOK{15, 12};

// Draws `text` from `left` in the row, vertically centred, cut to `right`; returns where it ends.
int draw_text(QPainter& painter, const QRect& row, int left, int right, const QString& text, const QFont& font,
              const QColor& color) {
  if (left >= right) return left;
  const QFontMetrics metrics(font);
  const QString shown = metrics.elidedText(text, Qt::ElideRight, right - left);
  painter.setFont(font);
  painter.setPen(color);
  const QRect box(left, row.top(), right - left, row.height());
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  return left + metrics.horizontalAdvance(shown);
}

}  // namespace

OutlineDelegate::OutlineDelegate(style::Style style, const OutlineModel& model, QObject* parent)
    : QStyledItemDelegate(parent), style_(std::move(style)), model_(model) {}

const QIcon& OutlineDelegate::icon_of(const entity::EntityType& kind) const {
  const auto bytes = kind.icon();
  auto found = icons_.find(bytes.data());
  if (found == icons_.end()) found = icons_.emplace(bytes.data(), app::symbols::image_icon(bytes)).first;
  return found->second;
}

void OutlineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* item = model_.item(index);
  if (!item) return;
  const RowLook look = item->is_group() ? GROUP_LOOK : ENTRY_LOOK;
  const QRect row = option.rect;

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::TextAntialiasing);
  const QRect icon(row.left(), row.top() + (row.height() - look.icon_size) / 2, look.icon_size, look.icon_size);
  icon_of(item->entity_type).paint(painter, icon);

  const int right = row.right() - SPACING;
  const int title_end = draw_text(*painter, row, icon.right() + 1 + SPACING, right,
                                  QString::fromStdString(item->entity_type.name()),
                                  fonts::ui_font(look.font_size), style_.outline.text);
  if (const auto* entry = item->entity_type.get_if<entity::EntityType::CustomResourceDefinitionEntityList>()) {
    draw_text(*painter, row, title_end + SPACING, right, QString::fromStdString(entry->version),
              fonts::ui_font(look.font_size - 3), style::system_gray());
  }
  painter->restore();
}

QSize OutlineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* item = model_.item(index);
  const bool group = item && item->is_group();
  return {option.rect.width(), group ? GROUP_ROW_HEIGHT : ENTRY_ROW_HEIGHT};
}

}  // namespace controls::outline
