#pragma once

// The clickable text that opens an object: drawn in the link colour, underlined while the
// pointer is over the text itself, and on a click it sends show_entity with its EntityType,
// the default page and the click's modifier keys to its target. The target is held weakly;
// without one (or once it is gone) clicks do nothing.

#include <QPointer>
#include <QWidget>

#include "app/controls/accessible/link.h"
#include "app/controls/hyper_link_event.h"
#include "app/controls/style.h"
#include "background/entity/entity_type.h"

namespace controls::hyper_link {

class HyperLink final : public QWidget, public accessible::link::Link {
 public:
  // `target` is a QObject that implements ShowEntityReceiver, or null.
  HyperLink(QString text, style::Style style, entity::EntityType entity_type, QObject* target = nullptr,
            QWidget* parent = nullptr);

  // For a link that is reused: new text and a new object to open; the target stays.
  void set_entity_type(QString text, entity::EntityType entity_type);

  const QString& text() const { return text_; }
  const entity::EntityType& entity_type() const { return entity_type_; }
  bool underlined() const { return underlined_; }
  // Where the text is drawn (tail-elided to the width): the area that underlines on hover.
  QRect text_rect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // What assistive tools read and press (a press is a plain click).
  QString accessible_text() const override { return text_; }
  void press() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void open(Qt::KeyboardModifiers modifiers);
  void set_underlined(bool underlined);
  QString shown_text() const;

  style::Style style_;
  QString text_;
  entity::EntityType entity_type_;
  QPointer<QObject> target_;
  bool underlined_ = false;
};

}  // namespace controls::hyper_link
