#include "app/controls/theme.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

#include "app/controls/focus_ring.h"
#include "app/controls/fonts.h"

namespace controls::theme {

namespace {

// Fusion with the few metrics a dark desktop menu differs in (rows do not touch the menu's top
// and bottom edges) and the program's focus ring, drawn by the focus frame above the control.
class TirzoStyle final : public QProxyStyle {
 public:
  TirzoStyle(QStyle* base, QColor focus) : QProxyStyle(base), focus_(focus) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_MenuVMargin) return MENU_V_MARGIN;
    if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) return focus_ring::OUTSIDE;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    // Above the control: a control that fills its whole place would hide a ring drawn under it.
    if (hint == SH_FocusFrame_AboveWidget) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_FocusFrame) {
      focus_ring::paint(*painter, option->rect, focus_);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  static constexpr int MENU_V_MARGIN = 5;
  QColor focus_;
};

}  // namespace

QPalette dark_palette(const style::Style& style) {
  const QColor text = style.table.text;
  const QColor dim = style.table.header_text;
  const QColor base = style.table.background;
  const QColor window = style.background;
  const QColor raised = style.detail.panel_alt;

  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, style.detail.panel);
  palette.setColor(QPalette::ToolTipBase, raised);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, QColor(128, 128, 128, 128));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, raised);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, style.detail.warning_text);
  palette.setColor(QPalette::Light, style.workspace.header.fill.lighter(130));
  palette.setColor(QPalette::Midlight, style.workspace.header.fill);
  palette.setColor(QPalette::Mid, style.workspace.header.line);
  palette.setColor(QPalette::Dark, style.workspace.divider);
  palette.setColor(QPalette::Shadow, QColor(0, 0, 0, 160));
  palette.setColor(QPalette::Highlight, style.selected);
  palette.setColor(QPalette::HighlightedText, text);
  palette.setColor(QPalette::Link, style.table.link);
  palette.setColor(QPalette::LinkVisited, style.table.link);

  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, dim);
  }
  palette.setColor(QPalette::Disabled, QPalette::Highlight, style.table.selection);
  palette.setColor(QPalette::Inactive, QPalette::Highlight, style.table.selection);
  return palette;
}

void apply(QApplication& application, const style::Style& style) {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    application.setStyle(new TirzoStyle(fusion, style.focus));
  }
  focus_ring::follow(application);
  const QPalette palette = dark_palette(style);
  QApplication::setPalette(palette);
  QToolTip::setPalette(palette);
  QApplication::setFont(fonts::ui_font(style.font_size));
}

}  // namespace controls::theme
