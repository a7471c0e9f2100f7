#pragma once

// How deeply the objects of a cluster nest, and so how deeply the program reads JSON and YAML.

#include <cstddef>

namespace kube {

// kube-apiserver decodes JSON up to 10,000 levels, the outermost value counted (apimachinery
// pkg/util/json maxDepth, and Go's encoding/json scanner that sigs.k8s.io/json runs), and YAML
// as deeply (go-yaml's max_indents and max_flow_level, "exceeded max depth of 10000"): no object
// it stores nests deeper, and a text the user writes deeper is refused. A limit, not "any depth":
// a hostile server or text must not exhaust the stack of the code that walks the value.
inline constexpr std::size_t MAX_OBJECT_DEPTH = 10'000;

// What the server sends nests a little deeper than the objects it decodes: a list holds its
// items two levels down, a watch event its object one, and metadata.managedFields records a field
// up to five levels below the field itself (a scalar as an empty object in the tree of fieldsV1).
inline constexpr std::size_t MAX_ANSWER_DEPTH = MAX_OBJECT_DEPTH + 8;

}  // namespace kube
