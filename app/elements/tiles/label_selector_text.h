#pragma once

// A label selector as the tiles show it: "Labels: app=web tier=front" (labels in ascending key
// order) and "Match Expressions: tier NotIn (a, b)", on two lines when it has both, empty when
// it has neither.

#include <string>

#include "kube/object_fields.h"

namespace elements::tiles {

std::string text_from_label_selector(const kube::LabelSelector& selector);

}  // namespace elements::tiles
