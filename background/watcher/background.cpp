/*
 * Builds, starts and tears down a Background. `create` reads the kubeconfig on the calling thread,
 * then resolves the configuration and builds the client on the runtime's worker through
 * `run_sync`. `run` makes the command channel on the worker and spawns the command loop detached,
 * handing it a reference to the client. `send_action` then spawns one detached send per action.
 * The destructor stops the runtime before it releases the channel and the client, because the loop
 * still uses both.
 */
#include "background/watcher/background.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/uuid/random_generator.hpp>

#include "background/watcher/command_channel.h"
#include "background/watcher/command_loop.h"
#include "background/watcher/registry_entry.h"
#include "background/watcher/runtime.h"
#include "kube/client.h"
#include "kube/client_config.h"
#include "kube/kubeconfig.h"
#include "log/log.h"

namespace watcher {
namespace {

namespace asio = boost::asio;
constexpr std::string_view LOG_TARGET = "background::watcher::background";

// The channel is taken by value, so it outlives the destructor's `sender_.reset()` while a send
// waits for room. With `as_tuple`, a closed or cancelled channel shows up as an error code instead
// of an exception; the action is then logged and lost.
asio::awaitable<void> send_one(std::shared_ptr<CommandChannel> sender, TaskAction action) {
  auto [error] = co_await sender->channel.async_send(boost::system::error_code{}, std::move(action),
                                                      asio::as_tuple(asio::use_awaitable));
  if (error) TLOG_ERROR("failed to send action channel closed");
}

}  // namespace

std::expected<std::shared_ptr<Background>, BackgroundError> Background::create(context::Context context,
                                                                                Timings timings) {
  auto runtime = std::make_unique<Runtime>();
  // A read failure returns before any client exists; the new runtime is released on the way out.
  auto kubeconfig = kube::read_kubeconfig(context.source_path);
  if (!kubeconfig) return std::unexpected(BackgroundError{BackgroundError::KubeConfig{std::move(kubeconfig.error())}});
  // Built on the worker: the client belongs to the runtime that serves its requests.
  auto client = runtime->run_sync([&]() -> std::expected<kube::Client, BackgroundError> {
    auto config = kube::resolve_client_config(*kubeconfig, context.name, context.cluster, context.user);
    if (!config) return std::unexpected(BackgroundError{BackgroundError::KubeConfig{std::move(config.error())}});
    auto built = kube::Client::create(runtime->io(), std::move(*config));
    if (!built) return std::unexpected(BackgroundError{BackgroundError::ClientError{std::move(built.error().message)}});
    return std::move(*built);
  });
  if (!client) return std::unexpected(std::move(client.error()));
  // Plain `new`, because `make_shared` cannot reach the private constructor.
  return std::shared_ptr<Background>(new Background(std::move(runtime),
                                                    std::make_unique<kube::Client>(std::move(*client)),
                                                    std::move(context), timings));
}

Background::Background(std::unique_ptr<Runtime> runtime, std::unique_ptr<kube::Client> client,
                       context::Context context, Timings timings)
    : id(boost::uuids::random_generator()()),
      runtime_(std::move(runtime)),
      client_(std::move(client)),
      context_(std::move(context)),
      timings_(timings) {}

Background::~Background() {
  TLOG_INFO("Background::drop");
  // The worker may be waiting for the main thread (this thread): stopping wakes it first.
  runtime_->stop();
  sender_.reset();
  client_->close_idle_connections();
  runtime_.reset();
}

void Background::run(TaskNotifier notifier) {
  // The channel is made on the worker, where it is used; no task can be hopping yet.
  auto channel = runtime_->run_sync([this] { return std::make_shared<CommandChannel>(runtime_->io()); });
  sender_ = channel;
  // The loop holds `*client_` by reference, which is why the client is released only after the
  // runtime in the destructor.
  LoopState state{*client_, std::move(channel), std::move(notifier), id, timings_, runtime_->stopping()};
  asio::co_spawn(runtime_->io(), command_loop(std::move(state)), asio::detached);
}

void Background::send_action(TaskAction action) {
  if (!sender_) return;
  // Each call spawns its own send, so the main thread never waits for room in the two-slot
  // channel.
  asio::co_spawn(runtime_->io(), send_one(sender_, std::move(action)), asio::detached);
}

}  // namespace watcher
