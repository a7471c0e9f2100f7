#include "app/controls/tabs/tab_owner.h"

#include <QObject>

namespace controls::tabs {

TabOwner* tab_owner(QObject* object) { return dynamic_cast<TabOwner*>(object); }

}  // namespace controls::tabs
