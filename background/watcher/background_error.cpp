/*
 * Any value that is not KubeConfig is read as ClientError, the only other alternative.
 */
#include "background/watcher/background_error.h"

namespace watcher {

std::string BackgroundError::debug_text() const {
  if (const auto* kube_config = std::get_if<KubeConfig>(&value)) return "KubeConfig(" + kube_config->error.message + ")";
  return "ClientError(" + std::get<ClientError>(value).message + ")";
}

}  // namespace watcher
