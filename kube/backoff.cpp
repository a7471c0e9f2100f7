#include "kube/backoff.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "kube/random_engine.h"

namespace kube {

namespace asio = boost::asio;

std::chrono::milliseconds Backoff::next() {
  const auto now = std::chrono::steady_clock::now();
  if (current_.count() == 0 || (timings_.reset_after && now - last_failure_ > *timings_.reset_after)) {
    current_ = timings_.initial;
  } else {
    current_ = std::min(current_ * 2, timings_.max);
  }
  last_failure_ = now;
  std::uniform_real_distribution<double> spread(0.0, std::max(timings_.jitter, 0.0));
  return std::chrono::milliseconds(
      static_cast<std::int64_t>(static_cast<double>(current_.count()) * (1.0 + spread(random_engine()))));
}

asio::awaitable<bool> sleep(std::chrono::milliseconds duration) {
  asio::steady_timer timer(co_await asio::this_coro::executor, duration);
  auto [ec] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
  const auto state = co_await asio::this_coro::cancellation_state;
  co_return !ec && state.cancelled() == asio::cancellation_type::none;
}

}  // namespace kube
