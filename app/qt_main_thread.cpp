#include "app/qt_main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace app {

bool QtMainThread::is_main() const {
  const auto* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

void QtMainThread::post(std::function<void()> closure) {
  auto* application = QCoreApplication::instance();
  if (application == nullptr) return;
  // A queued functor call: never BlockingQueuedConnection, whose wait cannot be cancelled.
  QMetaObject::invokeMethod(application, std::move(closure), Qt::QueuedConnection);
}

}  // namespace app
