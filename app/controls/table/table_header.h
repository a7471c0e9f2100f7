#pragma once

// The column header of a resource table: flat sections in the header colour with light titles,
// no separators, and a thin chevron on the sorted column (pointing down for ascending order).

#include <QHeaderView>

#include "app/controls/style.h"

namespace controls::table {

class TableHeader final : public QHeaderView {
  Q_OBJECT

 public:
  static constexpr int HEIGHT = 28;

  TableHeader(const style::Style& style, QWidget* parent);

  // The narrowest width that shows the title whole, with room for the sort chevron.
  int title_width(const QString& title) const;

  // As high as it is set: Qt asks for the hint whenever the rows change, and measuring every
  // title for it would only tell the fixed height again.
  QSize sizeHint() const override { return {length(), HEIGHT}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;

 private:
  QColor title_color_;
  QColor fill_color_;
  QFont font_;
};

}  // namespace controls::table
