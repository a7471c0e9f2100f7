#pragma once

// What a table answers for a place where it has no cell (a row since removed, a column past the
// last): a cell that is no object, is never valid and answers nothing, its place -1. Qt answers
// null there, and the AT-SPI bridge reads the table-cell interface of what it gets without
// looking (IsSelected, GetRowExtentAt, GetColumnExtentAt, GetRowColumnExtentsAtIndex): a client
// that counted the rows before some went ended the program.

#include <QAccessibleInterface>

namespace controls::accessible {

class GoneCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  bool isValid() const override { return false; }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text) const override { return {}; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override { return {}; }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return -1; }
  int rowIndex() const override { return -1; }
  int columnExtent() const override { return 0; }
  int rowExtent() const override { return 0; }
  QAccessibleInterface* table() const override { return nullptr; }
};

}  // namespace controls::accessible
