#pragma once

// BackgroundError: the failure to create a Background.

#include <string>
#include <variant>

#include "kube/kubeconfig.h"

namespace watcher {

struct BackgroundError {
  // The kubeconfig cannot be read or parsed, or the client configuration cannot be resolved.
  struct KubeConfig {
    kube::KubeconfigError error;
  };
  // The client cannot be built from the resolved configuration (kube::ClientError's text).
  struct ClientError {
    std::string message;
  };

  std::variant<KubeConfig, ClientError> value;

  // "KubeConfig(…)" or "ClientError(…)": the variant's name, the wrapped error's text in
  // parentheses. The alert of a failed opening shows it.
  std::string debug_text() const;
};

}  // namespace watcher
