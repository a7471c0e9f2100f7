// The main of every interface suite: an offscreen QApplication with the application's theme,
// so that widgets measure and paint as they do in the program.

#include <gtest/gtest.h>

#include <QApplication>

#include "app/controls/style.h"
#include "app/controls/theme.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Also for test discovery, which runs without the suite's environment.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  controls::theme::apply(application, controls::style::Style::dark());
  return RUN_ALL_TESTS();
}
