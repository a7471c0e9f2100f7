#include "app/controls/theme.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>

#include "app/controls/focus_in_sight.h"
#include "app/controls/focus_keeper.h"
#include "app/controls/focus_ring.h"
#include "app/controls/fonts.h"

namespace controls::theme {

namespace {

// Fusion with the few metrics a dark desktop menu differs in: rows do not touch the menu's
// top and bottom edges.
class TirzoStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_MenuVMargin) return MENU_V_MARGIN;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

 private:
  static constexpr int MENU_V_MARGIN = 5;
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
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) application.setStyle(new TirzoStyle(fusion));
  focus_ring::follow(application, style.focus, style.background);
  focus_in_sight::follow(application);
  focus_keeper::keep(application);
  const QPalette palette = dark_palette(style);
  QApplication::setPalette(palette);
  QToolTip::setPalette(palette);
  QApplication::setFont(fonts::ui_font(style.font_size));
}

}  // namespace controls::theme
