#include <string_view>

#include "app/config.h"
#include "log/fatal.h"
#include "log/log.h"

namespace {
constexpr std::string_view LOG_TARGET = "tirzo";
}

int main() {
  const app::Config config = app::Config::load();
  if (auto installed = logging::set_global_default({logging::level_filter_from_config(config.log_level),
                                                    logging::colour_from_environment(), {}});
      !installed) {
    fatal("Unable to install global subscriber: " + installed.error());
  }
  logging::set_thread_name("main");
  TLOG_INFO("configuration loaded: {} kubeconfig file(s)", config.kube_config_path.size());
  return 0;
}
