#pragma once

// Background: the backend of one work window. It owns a runtime of one worker thread, the
// Kubernetes client of one context, the sending end of the command channel of its command
// loop, and the registry of its row sets. Every member is called on the main thread; the UI
// never waits for the cluster. Results and row changes come back through callbacks called on
// the worker, which hop to the main thread (background/common/main_thread.h).
//
// Releasing the last reference (on the main thread) cancels every pending hop of the worker,
// stops the runtime and every task in it, joins the worker, then releases the client, the
// channel and the registry. Row sets that views still hold keep their last rows.

#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include "background/context/context.h"
#include "background/entity/entity_type.h"
#include "background/watcher/background_error.h"
#include "background/watcher/row_set.h"
#include "background/watcher/task.h"
#include "background/watcher/task_action.h"
#include "background/watcher/timings.h"

namespace kube {
class Client;
}

namespace watcher {

class Runtime;
struct CommandChannel;
struct RegistryEntry;

class Background {
 public:
  // Reads the context's kubeconfig file (only that one), resolves the client configuration
  // with the context's name, cluster and user given explicitly, and builds the client on the
  // new runtime. Blocks the calling thread until then.
  static std::expected<std::shared_ptr<Background>, BackgroundError> create(context::Context context,
                                                                            Timings timings = {});
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // Opens the command channel and starts the command loop.
  void run(TaskNotifier notifier);
  // Queues the command for the loop; dropped silently before `run`.
  void send_action(TaskAction action);
  context::Context context() const { return context_; }

  // The row-set registry; every operation requires `run`.
  // The row set of the value, shared with every other taker; the first taker starts its
  // watches: one per namespace for a namespaced list, one in all for a cluster-scoped kind,
  // the object's own namespace for a value that names one object.
  RowSet take_row_set(entity::EntityType entity_type);
  // The namespaces list kinds watch: the chosen ones, or the client's default namespace.
  std::vector<std::string> default_namespaces() const;
  // The namespaces chosen for a namespaced list kind: the ones its row set watches, shown as
  // chosen by every list tab of the kind; the default ones while the kind has no row set.
  std::vector<std::string> chosen_namespaces(const entity::EntityType& entity_type) const;
  // Makes `namespaces` the chosen ones and re-targets the row set of the value: watches of
  // removed namespaces stop (their rows leave at once and their late events are dropped),
  // watches of added ones start.
  void set_default_namespaces(entity::EntityType entity_type, std::vector<std::string> namespaces);
  // Removes the view's handler; when none is left the row set leaves the registry and every
  // watch of it stops.
  void drop_rowset_handler(entity::EntityType entity_type, const boost::uuids::uuid& handler_id);

  const boost::uuids::uuid id;

 private:
  Background(std::unique_ptr<Runtime> runtime, std::unique_ptr<kube::Client> client, context::Context context,
             Timings timings);

  // Spawns one task that sends the commands in order, each waiting for room; failures are ignored.
  void send_all(std::vector<TaskAction> actions);
  std::vector<std::string> default_namespaces_locked() const;

  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<kube::Client> client_;
  context::Context context_;
  Timings timings_;
  std::shared_ptr<CommandChannel> sender_;
  mutable std::mutex row_sets_mutex_;
  std::vector<RegistryEntry> row_sets_;
  mutable std::mutex default_namespaces_mutex_;
  std::vector<std::string> default_namespaces_;
};

}  // namespace watcher
