#pragma once

// For the factories of interfaces that describe widgets by a part they implement (a list, an
// item of one, a link): Qt asks each factory with an object's own class and then with each of
// its base classes, so the object is looked at once, with its own class.

#include <QObject>
#include <QString>
#include <QWidget>

namespace controls::accessible {

// The widget, when Qt asks with its own class and it implements `Part`; null otherwise.
template <class Part>
QWidget* widget_implementing(const QString& class_name, QObject* object) {
  if (object == nullptr || class_name != QLatin1String(object->metaObject()->className())) return nullptr;
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr && dynamic_cast<Part*>(widget) != nullptr ? widget : nullptr;
}

}  // namespace controls::accessible
