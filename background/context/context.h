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

// A kubeconfig file that could not be listed: its path and the reader's message (which
// never quotes the file's content).
struct ContextListFailure {
  std::string path;
  std::string message;
};

struct ContextListing {
  std::vector<Context> contexts;
  std::vector<ContextListFailure> failures;  // in file order
};

// Every named context of every file, sorted by name in descending byte order (stable:
// equal names keep file order). A file that cannot be read or parsed is logged at ERROR
// with its path and the reader's message and skipped; the other files still list.
ContextListing list_contexts(std::vector<std::string> paths);
// The contexts of list_contexts alone.
std::vector<Context> get_all_contexts(std::vector<std::string> paths);

}  // namespace context
