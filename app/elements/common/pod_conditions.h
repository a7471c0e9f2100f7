#pragma once

// The text of a pod's conditions: the types of the conditions that hold, oldest transition
// first, and the message of the oldest condition that does not.

#include <vector>

#include <QString>

#include "kube/object_fields.h"
#include "kube/time.h"

namespace elements::common::title {

struct ConditionsText {
  // The types of the conditions whose status is exactly "True", joined with single spaces.
  QString running;
  // The message of the first condition whose status is exactly "False" (empty without one).
  QString message;
  // Whether there is such a condition: the value then shows the running text, a space and
  // the message.
  bool failed = false;
};

// `now` stands in for every missing transition time (such conditions sort after all others);
// the caller reads the clock once, so the order is one consistent order.
ConditionsText conditions_text(std::vector<kube::Condition> conditions, kube::Time now);

}  // namespace elements::common::title
