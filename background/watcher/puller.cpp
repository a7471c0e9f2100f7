#include "background/watcher/puller.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "kube/object.h"
#include "log/log.h"

namespace watcher {
namespace {

namespace asio = boost::asio;
constexpr std::string_view LOG_TARGET = "background::watcher::puller";

kube::WatchItem list_failure(kube::ApiError error) {
  return std::unexpected(kube::WatchError{kube::WatchStage::InitialList, std::move(error)});
}

}  // namespace

kube::ListParams to_list_params(const entity::WatcherConfig& config) {
  kube::ListParams params;
  params.label_selector = config.label_selector;
  params.field_selector = config.field_selector;
  params.timeout_seconds = config.timeout;
  params.limit = config.page_size;
  return params;
}

asio::awaitable<void> puller(kube::Client client, std::string collection, entity::WatcherConfig config,
                             std::chrono::milliseconds period, kube::WatchHandler handler) {
  asio::steady_timer timer(co_await asio::this_coro::executor);
  for (;;) {
    // The text and the parser's buffers, several times the text, go before the wait: kept, they
    // would be held between lists in every namespace shown.
    {
      auto body = co_await client.list(collection, to_list_params(config));
      kube::JsonParser parser;
      if (!body) {
        if (body.error().kind == kube::ErrorKind::Status && body.error().code == 403) {
          TLOG_WARN("watch list error with 403: {}", body.error().debug_text());
        }
        handler(list_failure(std::move(body.error())));
      } else if (auto list = parser.parse(*body); !list || !list->is_object()) {
        handler(list_failure(kube::ApiError{kube::ErrorKind::Protocol, 0, {}, "the metrics list is not a JSON object"}));
      } else {
        // The handler runs synchronously; the parser is not used again before it returns.
        for (const auto item : (*list)["items"].items()) {
          if (item.is_object()) handler(kube::WatchEvent{kube::WatchEventKind::InitApply, item});
        }
        handler(kube::WatchEvent{kube::WatchEventKind::InitDone, {}});
      }
    }
    timer.expires_after(period);
    co_await timer.async_wait(asio::use_awaitable);
  }
}

}  // namespace watcher
