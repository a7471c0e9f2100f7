#pragma once

// The About panel: the application's logo and name, its version and the revision of the
// sources it was built from.

#include <QDialog>

namespace shell {

// "v0.0.1"
QString version_text();
// The short revision identifier fixed at build time ("unknown" when the sources had none).
QString build_identifier();

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace shell
