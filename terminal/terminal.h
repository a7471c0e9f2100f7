#pragma once

// Opens an interactive shell in an external terminal program: kubectl exec into a pod's
// container, or kubectl debug on a node. The program never runs kubectl itself; it writes a
// private one-shot script and starts the terminal on it.

#include <expected>
#include <string>
#include <system_error>
#include <variant>

namespace terminal {

struct Error {
  enum class Kind {
    IOError,      // a file could not be written or a program could not be started
    NoTerminal,   // no terminal program on this machine
    InvalidName,  // a name that no shell script can carry (a NUL byte)
  };
  Kind kind;
  std::error_code code;  // IOError only
  std::string step;      // what failed, for IOError and InvalidName

  // The text for a log line or a notification.
  std::string display() const;
};

// The image of the pod that kubectl debug starts on a node.
inline constexpr const char* NODE_DEBUG_IMAGE = "busybox";

struct PodExec {
  std::string kubeconfig;
  std::string context;
  std::string namespace_name;
  std::string pod;
  std::string container;
};

struct NodeExec {
  std::string kubeconfig;
  std::string context;
  std::string node;
};

using Command = std::variant<PodExec, NodeExec>;

// A shell in the pod's container: the first of bash, ash, zsh and sh found there.
Command kube_pod_exec(std::string kubeconfig, std::string context, std::string namespace_name, std::string pod,
                      std::string container);

// A shell on the node, in a debug pod of NODE_DEBUG_IMAGE.
Command kube_node_exec(std::string kubeconfig, std::string context, std::string node);

// Starts the terminal program chosen for this run (found on first use) on the command and
// returns once it is started; when the command ends, the user's login shell takes over the
// terminal. Main thread: the first call waits for the look-ups.
std::expected<void, Error> open(const Command& command);

}  // namespace terminal
