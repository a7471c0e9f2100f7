#pragma once

// The two yardsticks of the comparison mode, against the same server: the raw download of the
// pod list of every namespace (the I/O floor), and kubectl's list and decode of it.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "background/context/context.h"

namespace end_to_end {

struct RawDownload {
  std::chrono::duration<double> time;
  std::size_t bytes;
};

// One GET of /api/v1/pods with the project's client, on a connection of its own.
std::optional<RawDownload> raw_download(const context::Context& context);

// `kubectl get pods -A -o json` with its output thrown away; absent when kubectl is not on
// the PATH or fails.
std::optional<std::chrono::duration<double>> kubectl_list(const context::Context& context);

}  // namespace end_to_end
