#pragma once

#include <string>
#include <vector>

namespace context {

// One kubeconfig context as the Home window lists it; carries no credentials.
struct Context {
  std::string name;
  std::string cluster;      // "" when the entry names none
  std::string user;         // "" when the entry names none
  std::string source_path;  // the kubeconfig file it was read from

  friend bool operator==(const Context&, const Context&) = default;
};

// Every named context of every file, sorted by name in descending byte order (stable:
// equal names keep file order). A file that cannot be read or parsed is logged at ERROR
// with its path and the reader's message and skipped; the other files still list.
std::vector<Context> get_all_contexts(std::vector<std::string> paths);

}  // namespace context
