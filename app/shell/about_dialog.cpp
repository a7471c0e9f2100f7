#include "app/shell/about_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/controls/fonts.h"
#include "app/symbols/embedded_image.h"
#include "assets/assets.h"

#ifndef TIRZO_VERSION
#define TIRZO_VERSION "0.0.0"
#endif
#ifndef TIRZO_GIT_ID
#define TIRZO_GIT_ID "unknown"
#endif

namespace shell {

namespace {

QLabel* line(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

QString version_text() { return QStringLiteral("v" TIRZO_VERSION); }

QString build_identifier() { return QStringLiteral(TIRZO_GIT_ID); }

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("about");
  setWindowTitle("About Tirzo");
  setFixedSize(280, 250);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(4);
  auto* logo = new QLabel(this);
  logo->setPixmap(app::symbols::image_icon(assets::APP_LOGO).pixmap(QSize(96, 96), devicePixelRatioF()));
  logo->setAlignment(Qt::AlignHCenter);
  layout->addWidget(logo);
  layout->addSpacing(10);
  layout->addWidget(line("Tirzo", controls::fonts::ui_font(15, QFont::Bold), QColor(255, 255, 255), this));
  auto* version = line(QString("Version %1 (%2)").arg(version_text(), build_identifier()),
                       controls::fonts::ui_font(12), QColor(160, 160, 160), this);
  version->setObjectName("about_version");
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(version);
  layout->addStretch(1);
}

}  // namespace shell
