#pragma once

// Paints one sidebar row: a group as its kind's icon (18 px) and title (16 px); an entry as its
// icon (15 px) and title (12 px), a custom resource entry followed by its version in grey.
// Titles are plain text, cut at the tail when the sidebar is narrow.

#include <cstdint>
#include <unordered_map>

#include <QIcon>
#include <QStyledItemDelegate>

#include "app/controls/style.h"
#include "background/entity/entity_type.h"

namespace controls::outline {

class OutlineModel;

inline constexpr int GROUP_ROW_HEIGHT = 20;
inline constexpr int ENTRY_ROW_HEIGHT = 18;

class OutlineDelegate final : public QStyledItemDelegate {
 public:
  OutlineDelegate(style::Style style, const OutlineModel& model, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const QIcon& icon_of(const entity::EntityType& kind) const;

  style::Style style_;
  const OutlineModel& model_;
  // Kind icons by their image bytes: each image is decoded once.
  mutable std::unordered_map<const std::uint8_t*, QIcon> icons_;
};

}  // namespace controls::outline
