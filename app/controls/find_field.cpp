#include "app/controls/find_field.h"

#include <algorithm>

#include "app/controls/focus_ring.h"
#include "app/controls/fonts.h"
#include "app/controls/style.h"

namespace controls::find_field {

namespace {

constexpr double FONT_SIZE = 13.0;

}  // namespace

FindField::FindField(QObject* receiver, QWidget* parent) : QLineEdit(parent), receiver_(receiver) {
  setFrame(false);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  setFont(fonts::ui_font(FONT_SIZE));
  setPlaceholderText(QStringLiteral("Find"));
  // The focus ring lies inside the field's edges: the text keeps clear of it.
  setTextMargins(focus_ring::ROOM, focus_ring::ROOM, focus_ring::ROOM, focus_ring::ROOM);

  QPalette colours = palette();
  QColor placeholder = style::system_gray();
  placeholder.setAlphaF(0.5f);
  colours.setColor(QPalette::PlaceholderText, placeholder);
  colours.setColor(QPalette::Text, QColor(255, 255, 255));
  colours.setColor(QPalette::Base, Qt::transparent);
  setPalette(colours);
  setAutoFillBackground(false);

  // textEdited, unlike textChanged, comes only from the user's edits.
  connect(this, &QLineEdit::textEdited, this, &FindField::report);
}

void FindField::report() {
  // A pasted block keeps the field one line: its line breaks become spaces.
  QString line = text();
  if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) {
    const int cursor = cursorPosition();
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setText(line);
    setCursorPosition(std::min(cursor, static_cast<int>(line.size())));
  }
  if (auto* receiver = dynamic_cast<TextChangedReceiver*>(receiver_.data())) receiver->text_changed(*this);
}

}  // namespace controls::find_field
