#pragma once

// A label selector as the tiles show it: "Labels: app=web tier=front" (labels in ascending key
// order) and "Match Expressions: tier NotIn (a, b)", a line each when it has them, no line when
// it has neither.

#include <string>
#include <vector>

#include "kube/object_fields.h"

namespace elements::tiles {

std::vector<std::string> text_from_label_selector(const kube::LabelSelector& selector);

}  // namespace elements::tiles
