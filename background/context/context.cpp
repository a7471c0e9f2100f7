/*
 * Reads each kubeconfig path in order and turns every context it names into a Context tagged with
 * its source file. A file the reader rejects is recorded as a failure and the next file is read.
 * The collected contexts are then sorted, and get_all_contexts keeps only the contexts.
 */
#include "background/context/context.h"

#include <algorithm>

#include "kube/kubeconfig.h"
#include "log/log.h"

namespace context {
namespace {
constexpr std::string_view LOG_TARGET = "background::context";
}

ContextListing list_contexts(std::vector<std::string> paths) {
  ContextListing listing;
  auto& contexts = listing.contexts;
  for (auto& path : paths) {
    auto kubeconfig = kube::read_kubeconfig(path);
    if (!kubeconfig) {
      TLOG_ERROR("cannot read kubeconfig {}: {}", path, kubeconfig.error().message);
      listing.failures.push_back({path, kubeconfig.error().message});
      continue;
    }
    for (auto& entry : kubeconfig->contexts) {
      // The entries are moved from, since this file's parsed kubeconfig is dropped when the loop
      // moves on.
      contexts.push_back(Context{std::move(entry.name), std::move(entry.cluster), std::move(entry.user), path});
    }
  }
  // std::string compares with char_traits<char>, which orders bytes as unsigned.
  std::stable_sort(contexts.begin(), contexts.end(),
                   [](const Context& a, const Context& b) { return a.name > b.name; });
  return listing;
}

std::vector<Context> get_all_contexts(std::vector<std::string> paths) {
  return list_contexts(std::move(paths)).contexts;
}

}  // namespace context
