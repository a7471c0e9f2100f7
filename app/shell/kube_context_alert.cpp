#include "app/shell/kube_context_alert.h"

#include <QLabel>
#include <QMessageBox>

#include "app/symbols/embedded_image.h"
#include "assets/assets.h"

namespace shell {

void show_kube_context_error(QWidget* parent, const std::string& text) {
  QMessageBox alert(parent);
  alert.setObjectName("kube_context_error");
  alert.setWindowTitle("Tirzo");
  alert.setIcon(QMessageBox::Critical);
  alert.setIconPixmap(app::symbols::image_icon(assets::APP_LOGO).pixmap(QSize(64, 64), alert.devicePixelRatioF()));
  alert.setTextFormat(Qt::PlainText);
  alert.setText("KubeContext error");
  alert.setInformativeText(QString::fromStdString(text));
  // The text comes from a kubeconfig file or a server: never read it as markup.
  if (auto* informative = alert.findChild<QLabel*>("qt_msgbox_informativelabel")) {
    informative->setTextFormat(Qt::PlainText);
  }
  alert.setStandardButtons(QMessageBox::Ok);
  alert.exec();
}

}  // namespace shell
