/*
 * Forwards an accessibility event to the handler installed before, or, when there is none,
 * straight to the platform integration's accessibility bridge.
 */
#include "app/controls/accessible/platform_bridge.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace controls::accessible::platform_bridge {

void pass_on(QAccessibleEvent& event, QAccessible::UpdateHandler previous) {
  if (previous != nullptr) {
    previous(&event);
    return;
  }
  // With no integration or no bridge, the event goes nowhere.
  if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration(); integration != nullptr) {
    if (QPlatformAccessibility* bridge = integration->accessibility(); bridge != nullptr) {
      bridge->notifyAccessibilityUpdate(&event);
    }
  }
}

}  // namespace controls::accessible::platform_bridge
