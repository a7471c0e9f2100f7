#pragma once

// An interface standing on the one Qt made for the same object or child: it answers with Qt's,
// found again by its id for each question (Qt deletes the interfaces of a view's cells as its
// rows change, while a client may hold them and ask at any time), except where a subclass knows
// better. While Qt's is gone or no longer valid, this one is invalid and answers nothing: Qt's
// own interfaces read their view, model index or widget unchecked on many questions, and not
// every caller asks isValid() first.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QObject>
#include <QPointer>

#include <type_traits>

namespace controls::accessible {

class OnQtOwn : public QAccessibleInterface {
 public:
  // `object`: the object described, for an interface that describes one (Qt's cache finds the
  // interface by it); null for a child that is no object of its own (a cell).
  OnQtOwn(QAccessible::Id qt_own, QObject* object) : qt_own_(qt_own), object_(object) {}

  QAccessible::Id qt_id() const { return qt_own_; }
  // From now on, stands on this interface of Qt's.
  void stand_on(QAccessible::Id qt_own) { qt_own_ = qt_own; }
  // Qt's interface while it exists and is valid; null otherwise.
  virtual QAccessibleInterface* live() const {
    QAccessibleInterface* own = QAccessible::accessibleInterface(qt_own_);
    return own != nullptr && own->isValid() ? own : nullptr;
  }

  bool isValid() const override { return live() != nullptr; }
  QObject* object() const override { return object_.data(); }
  QWindow* window() const override { return ask(&QAccessibleInterface::window, nullptr); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    const QAccessibleInterface* own = live();
    return own != nullptr ? own->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
  }
  QAccessibleInterface* focusChild() const override { return ask(&QAccessibleInterface::focusChild, nullptr); }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QAccessibleInterface* own = live();
    return own != nullptr ? own->childAt(x, y) : nullptr;
  }
  QAccessibleInterface* parent() const override { return ask(&QAccessibleInterface::parent, nullptr); }
  QAccessibleInterface* child(int index) const override {
    const QAccessibleInterface* own = live();
    return own != nullptr ? own->child(index) : nullptr;
  }
  int childCount() const override { return ask(&QAccessibleInterface::childCount, 0); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const QAccessibleInterface* own = live();
    return own != nullptr && child != nullptr ? own->indexOfChild(child) : -1;
  }
  QString text(QAccessible::Text kind) const override {
    const QAccessibleInterface* own = live();
    return own != nullptr ? own->text(kind) : QString();
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (QAccessibleInterface* own = live(); own != nullptr) own->setText(kind, text);
  }
  QRect rect() const override { return ask(&QAccessibleInterface::rect, QRect()); }
  QAccessible::Role role() const override { return ask(&QAccessibleInterface::role, QAccessible::NoRole); }
  QAccessible::State state() const override { return ask(&QAccessibleInterface::state, QAccessible::State()); }
  QColor foregroundColor() const override { return ask(&QAccessibleInterface::foregroundColor, QColor()); }
  QColor backgroundColor() const override { return ask(&QAccessibleInterface::backgroundColor, QColor()); }
  void* interface_cast(QAccessible::InterfaceType type) override {
    QAccessibleInterface* own = live();
    return own != nullptr ? own->interface_cast(type) : nullptr;
  }

 protected:
  template <class Answer>
  Answer ask(Answer (QAccessibleInterface::*question)() const, std::type_identity_t<Answer> none) const {
    const QAccessibleInterface* own = live();
    return own != nullptr ? (own->*question)() : none;
  }

 private:
  QAccessible::Id qt_own_;
  QPointer<QObject> object_;
};

// Qt's own interface of `object`, built by Qt's factories while `building` is set (the factory
// that calls this stands aside meanwhile); Qt's cache keeps it under an id of its own. Null when
// Qt has none.
inline QAccessibleInterface* built_by_qt(QObject* object, bool& building) {
  building = true;
  QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
  building = false;
  return own;
}

}  // namespace controls::accessible
