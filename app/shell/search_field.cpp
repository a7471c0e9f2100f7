/*
 * Sets up a QLineEdit as the styled search field. It has a fixed height, grey text, a
 * half-transparent placeholder and a leading magnifying-glass action. A trailing clear action
 * shows only while the field holds text. The colours come from a style sheet derived from the
 * style's background and link colour.
 */
#include "app/shell/search_field.h"

#include <QAction>

#include "app/controls/fonts.h"
#include "app/symbols/symbol_render.h"

namespace shell {

namespace {
constexpr int HEIGHT = 28;
}

SearchField::SearchField(const controls::style::Style& style, QWidget* parent) : QLineEdit(parent) {
  using app::symbols::Hierarchical;
  using app::symbols::SymbolName;
  const QColor gray = controls::style::system_gray();
  setPlaceholderText("Search");
  setFont(controls::fonts::ui_font(13));
  setMinimumWidth(160);
  setFixedHeight(HEIGHT);
  // Fixed vertically to match setFixedHeight, while the width may follow the layout down to the
  // 160 minimum.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_MacShowFocusRect, false);

  QPalette palette = this->palette();
  palette.setColor(QPalette::Text, gray);
  QColor placeholder = gray;
  // The placeholder is the text's grey at half opacity.
  placeholder.setAlphaF(0.5f);
  palette.setColor(QPalette::PlaceholderText, placeholder);
  setPalette(palette);

  setAccessibleName(QStringLiteral("Search contexts"));
  // Each symbol is a button of its own to assistive tools, named by its action's text.
  addAction(app::symbols::symbol_icon(SymbolName::Magnifyingglass, Hierarchical{gray}), QLineEdit::LeadingPosition)
      ->setText(QStringLiteral("Search"));
  auto* clear = addAction(app::symbols::symbol_icon(SymbolName::XmarkCircleFill, Hierarchical{gray}),
                          QLineEdit::TrailingPosition);
  clear->setObjectName("clear");
  clear->setText(QStringLiteral("Clear search"));
  // Hidden at first because the field starts empty. The textChanged connection below shows it once
  // text arrives and hides it again after a clear.
  clear->setVisible(false);
  connect(clear, &QAction::triggered, this, &QLineEdit::clear);
  connect(this, &QLineEdit::textChanged, clear, [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });

  // The fill is 35 percent lighter than the background, and the border is 75 percent lighter. The
  // focused border takes the style's link colour.
  QColor fill = style.background.lighter(135);
  setStyleSheet(QString("QLineEdit { background: %1; border: 1px solid %2; border-radius: 7px; padding: 0 4px; }"
                        "QLineEdit:focus { border: 1px solid %3; }")
                    .arg(fill.name(), style.background.lighter(175).name(), style.table.link.name()));
}

// Asks for PREFERRED_WIDTH, but the layout may shrink the field to its 160-pixel minimum. The
// height matches the fixed height.
QSize SearchField::sizeHint() const { return {PREFERRED_WIDTH, HEIGHT}; }

}  // namespace shell
