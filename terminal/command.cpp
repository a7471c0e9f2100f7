/*
 * Wraps its arguments, each moved in order, into a PodExec or a NodeExec that is returned as a
 * Command.
 */
#include <utility>

#include "terminal/terminal.h"

namespace terminal {

Command kube_pod_exec(std::string kubeconfig, std::string context, std::string namespace_name, std::string pod,
                      std::string container) {
  return PodExec{std::move(kubeconfig), std::move(context), std::move(namespace_name), std::move(pod),
                 std::move(container)};
}

Command kube_node_exec(std::string kubeconfig, std::string context, std::string node) {
  return NodeExec{std::move(kubeconfig), std::move(context), std::move(node)};
}

}  // namespace terminal
