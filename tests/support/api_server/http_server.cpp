#include "api_server/http_server.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/system_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/ssl.h>

#include "api_server/api.h"
#include "api_server/certificates.h"
#include "api_server/time_text.h"

namespace test_api {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;

namespace {

constexpr std::size_t body_limit = 64 * 1024 * 1024;

// The form kube-apiserver gives a warning (net.NewWarningHeader): code 299, agent "-", the text
// quoted with its quotes and backslashes escaped; a line break would end the header, so control
// characters are written as spaces, as Go's HTTP server writes them.
std::string warning_header(std::string_view text) {
  std::string out = "299 - \"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
  }
  return out + '"';
}

std::size_t characters(std::string_view text) {
  // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx).
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xc0) != 0x80; }));
}

// The first `count` characters of a UTF-8 text.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    // The loop stops at the first byte of character count+1, so a cut never splits a multi-byte
    // character; a shorter text is returned whole.
    if ((text[end] & 0xc0) != 0x80 && seen++ == count) break;
  }
  return text.substr(0, end);
}

// The Warning headers of an answer as kube-apiserver's warning recorder writes them
// (endpoints/filters/warning.go): each text once; once the texts pass 4096 characters in all,
// each is cut to 256 characters, and none is written after that total is reached again.
std::vector<std::string> warning_headers(const std::vector<std::string>& texts) {
  constexpr std::size_t total_limit = 4096;
  constexpr std::size_t item_limit = 256;
  std::vector<std::string_view> recorded;
  std::vector<std::string> out;
  std::size_t written = 0;
  bool truncating = false;
  for (const std::string& text : texts) {
    // Empty texts are skipped, and duplicates are compared by content against the texts already
    // recorded.
    if (text.empty() || std::ranges::find(recorded, text) != recorded.end()) continue;
    // Once truncating, the loop ends as soon as the running total has reached 4096 characters.
    if (truncating && written >= total_limit) break;
    recorded.push_back(text);
    const std::string_view shown = truncating ? first_characters(text, item_limit) : std::string_view(text);
    // Before truncation a text is written whole if it fits; while truncating, each cut text is
    // written even if it passes the limit, and the next pass stops.
    if (truncating || written + characters(shown) <= total_limit) {
      written += characters(shown);
      out.push_back(warning_header(shown));
      continue;
    }
    // The first text that would pass the limit (say 200 characters after 4000) switches to
    // truncation: every recorded text, this one included, is rewritten cut to 256 characters and
    // counted afresh.
    truncating = true;
    written = 0;
    out.clear();
    for (const std::string_view earlier : recorded) {
      const std::string_view cut = first_characters(earlier, item_limit);
      written += characters(cut);
      out.push_back(warning_header(cut));
    }
  }
  return out;
}

struct Connection {
  explicit Connection(tcp::socket socket, ssl::context& context) : stream(std::move(socket), context) {}
  beast::ssl_stream<beast::tcp_stream> stream;
};

// Wakes a waiting stream: something arrived, or the client left.
struct Waker {
  explicit Waker(asio::any_io_executor executor) : timer(executor) {}
  asio::steady_timer timer;
  bool client_gone = false;
  // A one-byte buffer for the read that notices the client closing.
  char scratch[1];
};

// Whether a request target asks for a watch ("watch=true" or "watch=1" among its parameters).
bool is_watch(std::string_view target) {
  const auto query = target.find('?');
  if (query == std::string_view::npos) return false;
  std::string_view rest = target.substr(query + 1);
  while (!rest.empty()) {
    const auto end = rest.find('&');
    const auto parameter = rest.substr(0, end);
    // Each parameter must match exactly, so "watch=false" or an escaped form does not count.
    if (parameter == "watch=true" || parameter == "watch=1") return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// A queued injected failure: the status to answer with, the uses left, the path prefix to match
// and the kind of request it applies to.
struct Failure {
  int status;
  int count;
  std::string prefix;
  ApiServer::Requests requests;
};

struct WatchFaultSetting {
  ApiServer::WatchFault fault = ApiServer::WatchFault::None;
  int status = 410;
};

}  // namespace

struct HttpServer::Impl {
  Api& api;
  Store& store;
  std::string token;
  std::chrono::milliseconds bookmark_interval;
  asio::io_context io;
  ssl::context tls{ssl::context::tls_server};
  std::optional<tcp::acceptor> acceptor;
  std::atomic<std::uint16_t> bound_port{0};  // read by the test thread
  std::vector<std::weak_ptr<Connection>> connections;  // on the server's thread only
  std::thread thread;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;

  mutable std::mutex mutex;  // guards what the test thread touches
  std::deque<Failure> failures;
  std::vector<RecordedRequest> recorded;
  std::atomic<std::int64_t> delay_ms{0};
  std::atomic<int> accepted{0};  // read by the test thread
  WatchFaultSetting watch_fault;  // guarded by mutex

  Impl(Api& a, Store& s, std::string t, std::chrono::milliseconds interval)
      : api(a), store(s), token(std::move(t)), bookmark_interval(interval) {}

  // Runs `fn` on the server's thread and waits for it.
  void run_on_server(std::function<void()> fn) {
    // Runs inline when no server thread is running or when already on it, since waiting on a task
    // posted from the server thread itself would never finish.
    if (!thread.joinable() || std::this_thread::get_id() == thread.get_id()) {
      fn();
      return;
    }
    std::promise<void> done;
    // The lambda captures locals by reference; the wait below keeps them alive until it has run.
    asio::post(io, [&] {
      fn();
      done.set_value();
    });
    done.get_future().wait();
  }

  void open_acceptor(std::uint16_t port) {
    tcp::acceptor a(io);
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    a.open(endpoint.protocol());
    // reuse_address lets restart bind again the port used before.
    a.set_option(tcp::acceptor::reuse_address(true));
    a.bind(endpoint);
    a.listen();
    // With port 0 the OS picks a port; the bound port is published for port() and reused by
    // restart.
    bound_port = a.local_endpoint().port();
    acceptor.emplace(std::move(a));
    asio::co_spawn(io, accept_loop(), [](std::exception_ptr) {});
  }

  // The kubelet's part of graceful pod deletion: pods go when their grace period ends.
  asio::system_timer termination_timer{io};

  awaitable<void> finish_terminations() {
    while (true) {
      store.remove_terminated(Clock::now());
      // With no pending termination the timer sleeps a day; the store's wake callback cancels it
      // when a deadline appears, and the loop recomputes.
      termination_timer.expires_at(store.next_termination().value_or(Clock::now() + std::chrono::hours(24)));
      boost::system::error_code ec;
      // A cancellation arrives as an error code rather than an exception, so the loop just runs
      // again.
      co_await termination_timer.async_wait(asio::redirect_error(use_awaitable, ec));
    }
  }

  void close_everything() {
    if (acceptor) {
      boost::system::error_code ec;
      acceptor->close(ec);
      acceptor.reset();
    }
    reset_all();
  }

  void reset_all() {
    for (const auto& weak : connections) {
      if (auto c = weak.lock()) {
        auto& socket = beast::get_lowest_layer(c->stream).socket();
        boost::system::error_code ec;
        // Linger on with a zero timeout makes close abort the connection with a reset instead of a
        // graceful shutdown.
        socket.set_option(asio::socket_base::linger(true, 0), ec);
        socket.close(ec);
      }
    }
    connections.clear();
  }

  awaitable<void> accept_loop() {
    while (acceptor && acceptor->is_open()) {
      boost::system::error_code ec;
      tcp::socket socket = co_await acceptor->async_accept(asio::redirect_error(use_awaitable, ec));
      if (ec) {
        // Closing the acceptor aborts the pending accept and ends the loop; other accept errors
        // are retried.
        if (ec == asio::error::operation_aborted || !acceptor || !acceptor->is_open()) co_return;
        continue;
      }
      ++accepted;
      auto c = std::make_shared<Connection>(std::move(socket), tls);
      // connections holds weak pointers; entries of ended sessions are pruned on each accept.
      std::erase_if(connections, [](const auto& w) { return w.expired(); });
      connections.push_back(c);
      asio::co_spawn(io, session(c), [](std::exception_ptr) {});
    }
  }

  bool bearer_ok(std::string_view authorization) const {
    constexpr std::string_view prefix = "Bearer ";
    return authorization.starts_with(prefix) && authorization.substr(prefix.size()) == token;
  }

  // Failures are consumed in queue order: the first whose prefix and request kind fit answers the
  // request, and it is removed when its count reaches zero.
  std::optional<int> take_failure(std::string_view path, bool watch, bool write) {
    std::lock_guard lock(mutex);
    for (auto it = failures.begin(); it != failures.end(); ++it) {
      if (!path.starts_with(it->prefix)) continue;
      // A watch skips Reads-only failures, and any GET skips Writes-only ones.
      if ((watch && it->requests == ApiServer::Requests::Reads) || (!write && it->requests == ApiServer::Requests::Writes))
        continue;
      const int status = it->status;
      if (--it->count <= 0) failures.erase(it);
      return status;
    }
    return std::nullopt;
  }

  // Closes the socket however the session ends, so that a pending read lets go of the connection.
  struct SocketCloser {
    Connection& c;
    ~SocketCloser() {
      boost::system::error_code ec;
      auto& socket = beast::get_lowest_layer(c.stream).socket();
      socket.shutdown(tcp::socket::shutdown_both, ec);
      socket.close(ec);
    }
  };

  awaitable<void> session(std::shared_ptr<Connection> c) {
    // Declared first, so it is destroyed last and closes the socket however the coroutine ends,
    // including when a read throws.
    const SocketCloser closer{*c};
    // The TLS handshake must finish within 30 seconds; the timeout is then removed so that idle
    // keep-alive connections and streams are not cut.
    beast::get_lowest_layer(c->stream).expires_after(std::chrono::seconds(30));
    co_await c->stream.async_handshake(ssl::stream_base::server, use_awaitable);
    beast::get_lowest_layer(c->stream).expires_never();
    bool certificate_ok = false;
    // verify_peer without fail_if_no_peer_cert lets a client send no certificate; a certificate
    // counts only when it was sent and verified.
    if (X509* peer = SSL_get1_peer_certificate(c->stream.native_handle())) {
      certificate_ok = SSL_get_verify_result(c->stream.native_handle()) == X509_V_OK;
      X509_free(peer);
    }
    beast::flat_buffer buffer;
    while (true) {
      http::request_parser<http::string_body> parser;
      parser.body_limit(body_limit);
      // A closed connection or a body over 64 MiB throws, which ends the session through
      // SocketCloser.
      co_await http::async_read(c->stream, buffer, parser, use_awaitable);
      http::request<http::string_body> message = parser.release();
      Request request{std::string(message.method_string()),
                      std::string(message.target()),
                      std::string(message[http::field::content_type]),
                      std::string(message[http::field::accept]),
                      std::string(message[http::field::user_agent]),
                      std::move(message.body())};
      // The request is recorded with this result before any delay, failure or handler applies.
      const bool authenticated = certificate_ok || bearer_ok(message[http::field::authorization]);
      // A request meets the watch fault in force when it is recorded, read once: a fault changed
      // while a watch starts must not give it half of each (a healthy stream that never ends).
      WatchFaultSetting fault;
      {
        std::lock_guard lock(mutex);
        recorded.push_back({request.method, request.target, request.content_type, request.accept, request.body,
                            authenticated});
        fault = watch_fault;
      }
      if (const auto delay = delay_ms.load(); delay > 0) {
        asio::steady_timer timer(io, std::chrono::milliseconds(delay));
        co_await timer.async_wait(use_awaitable);
      }
      Outcome outcome;
      // The query is cut off, so failure prefixes match only the path.
      const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
      if (!authenticated) {
        // Authentication is checked before injected failures, so a 401 never consumes one.
        outcome = error_response(ApiError::from_status(401));
      } else if (auto failure = take_failure(path, is_watch(request.target), request.method != "GET")) {
        outcome = error_response(ApiError::from_status(*failure));
      } else {
        try {
          outcome = api.handle(request);
        } catch (const std::exception& e) {
          outcome = error_response(ApiError{500, "InternalError", std::string("Internal error occurred: ") + e.what()});
        }
      }
      // A Status fault replaces only a watch the handler accepted; error answers pass through
      // unchanged.
      if (std::holds_alternative<WatchStream>(outcome) && fault.fault == ApiServer::WatchFault::Status) {
        outcome = error_response(ApiError::from_status(fault.status));
      }
      bool keep_alive = message.keep_alive();
      if (auto* response = std::get_if<Response>(&outcome)) {
        http::response<http::string_body> answer{static_cast<http::status>(response->status), message.version()};
        answer.set(http::field::content_type, response->content_type);
        answer.set(http::field::cache_control, "no-cache, private");
        if (response->retry_after_seconds > 0) {
          answer.set(http::field::retry_after, std::to_string(response->retry_after_seconds));
        }
        // Warnings pass through warning_headers for deduplication and the size limits, one header
        // per text.
        for (const auto& header : warning_headers(response->warnings)) answer.insert(http::field::warning, header);
        answer.body() = std::move(response->body);
        answer.keep_alive(keep_alive);
        answer.prepare_payload();
        co_await http::async_write(c->stream, answer, use_awaitable);
      } else if (auto* watch = std::get_if<WatchStream>(&outcome)) {
        co_await stream_watch(c, *watch, fault);
        // Streams always end the connection when they finish; plain responses follow the client's
        // keep-alive.
        keep_alive = false;
      } else if (auto* logs = std::get_if<LogStream>(&outcome)) {
        co_await stream_logs(c, *logs);
        keep_alive = false;
      }
      if (!keep_alive) break;
    }
  }

  awaitable<void> start_chunked(Connection& c, const char* content_type) {
    // The head is fixed at HTTP/1.1 (version 11), which chunked encoding needs.
    http::response<http::empty_body> head{http::status::ok, 11};
    head.set(http::field::content_type, content_type);
    head.set(http::field::cache_control, "no-cache, private");
    head.chunked(true);
    http::response_serializer<http::empty_body> serializer{head};
    co_await http::async_write_header(c.stream, serializer, use_awaitable);
  }

  // Notices the client leaving while the stream waits: it sends nothing during a stream. The
  // pending read keeps the connection alive until the session closes its socket.
  std::shared_ptr<Waker> watch_client(const std::shared_ptr<Connection>& c) {
    auto waker = std::make_shared<Waker>(io.get_executor());
    // The read completes only when the client sends data or closes, and either way the stream
    // treats the client as gone; capturing c keeps the connection alive while it is pending.
    c->stream.async_read_some(asio::buffer(waker->scratch), [waker, c](boost::system::error_code, std::size_t) {
      waker->client_gone = true;
      waker->timer.cancel();
    });
    return waker;
  }

  template <class T>
  void wake_on(Mailbox<T>& mailbox, const std::shared_ptr<Waker>& waker) {
    // The wake is posted to the server thread, where the timer lives, and the weak pointer lets
    // the waker of a finished stream go away.
    mailbox.set_wake([weak = std::weak_ptr<Waker>(waker), executor = io.get_executor()] {
      asio::post(executor, [weak] {
        if (auto w = weak.lock()) w->timer.cancel();
      });
    });
  }

  awaitable<void> stream_watch(const std::shared_ptr<Connection>& connection, WatchStream stream,
                               WatchFaultSetting fault) {
    Connection& c = *connection;
    co_await start_chunked(c, "application/json");
    auto waker = watch_client(connection);
    wake_on(stream.watch->events, waker);
    if (fault.fault == ApiServer::WatchFault::ErrorEvent) {
      // ErrorEvent: end_with receives the JSON of an error status with the configured code.
      stream.watch->end_with(std::make_shared<const std::string>(ApiError::from_status(fault.status).to_json()));
    } else if (fault.fault == ApiServer::WatchFault::Silent) {
      // Silent: no bookmarks and no timeout, so the stream sends nothing until an event arrives or
      // the client leaves.
      stream.bookmarks = false;
      stream.timeout.reset();
    } else if (fault.fault == ApiServer::WatchFault::Foreign) {
      // Foreign: a pod from another namespace is queued first as an ADDED event.
      stream.watch->events.push({"ADDED", std::make_shared<const std::string>(
                                              R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"ghost",)"
                                              R"("namespace":"elsewhere","uid":"ghost-uid"},)"
                                              R"("spec":{"containers":[{"name":"app","image":"nginx"}]},)"
                                              R"("status":{"phase":"Running"}})")});
    } else if (fault.fault == ApiServer::WatchFault::OneEvent) {
      // OneEvent: one bookmark at the current resource version is written, then the mailbox is
      // closed so the loop ends once take returns nothing.
      const std::string line = stream.bookmark_line(store.resource_version());
      co_await asio::async_write(c.stream, http::make_chunk(asio::buffer(line)), use_awaitable);
      stream.watch->events.close();
    }
    using steady = std::chrono::steady_clock;
    const auto deadline = stream.timeout ? steady::now() + *stream.timeout : steady::time_point::max();
    auto next_bookmark = steady::now() + bookmark_interval;
    while (!waker->client_gone) {
      // The version is read before events are taken, so a bookmark never carries a version newer
      // than the events already taken.
      const std::uint64_t rv = store.resource_version();
      auto events = stream.watch->events.take();
      if (!events.empty()) {
        std::string chunk;
        for (const auto& e : events) chunk += stream.event_line(e);
        co_await asio::async_write(c.stream, http::make_chunk(asio::buffer(chunk)), use_awaitable);
        // The loop checks again before waiting, so events queued during the write are not missed.
        continue;
      }
      if (stream.watch->events.closed()) break;
      const auto now = steady::now();
      if (now >= deadline) break;
      if (stream.bookmarks && now >= next_bookmark) {
        const std::string line = stream.bookmark_line(rv);
        co_await asio::async_write(c.stream, http::make_chunk(asio::buffer(line)), use_awaitable);
        store.note_bookmark(rv);
        next_bookmark = now + bookmark_interval;
        continue;
      }
      // The stream sleeps until the next bookmark or the deadline; a pushed event or the client
      // leaving cancels the timer early.
      waker->timer.expires_at(stream.bookmarks ? std::min(deadline, next_bookmark) : deadline);
      boost::system::error_code ec;
      co_await waker->timer.async_wait(asio::redirect_error(use_awaitable, ec));
    }
    // The mailbox is closed however the loop ended, including when the client left.
    stream.watch->events.close();
    // The final zero-length chunk is written only while the client is still connected.
    if (!waker->client_gone) co_await asio::async_write(c.stream, http::make_chunk_last(), use_awaitable);
  }

  awaitable<void> stream_logs(const std::shared_ptr<Connection>& connection, LogStream stream) {
    Connection& c = *connection;
    co_await start_chunked(c, "text/plain");
    auto waker = watch_client(connection);
    wake_on(*stream.follower, waker);
    if (!stream.initial.empty()) {
      co_await asio::async_write(c.stream, http::make_chunk(asio::buffer(stream.initial)), use_awaitable);
    }
    while (!waker->client_gone) {
      auto lines = stream.follower->take();
      if (!lines.empty()) {
        std::string chunk;
        for (const auto& l : lines) chunk += stream.line(l);
        co_await asio::async_write(c.stream, http::make_chunk(asio::buffer(chunk)), use_awaitable);
        continue;
      }
      if (stream.follower->closed()) break;
      // Log streams have no timeout: they wait until a line arrives, the follower closes or the
      // client leaves.
      waker->timer.expires_at(std::chrono::steady_clock::time_point::max());
      boost::system::error_code ec;
      co_await waker->timer.async_wait(asio::redirect_error(use_awaitable, ec));
    }
    stream.follower->close();
    if (!waker->client_gone) co_await asio::async_write(c.stream, http::make_chunk_last(), use_awaitable);
  }
};

HttpServer::HttpServer(Api& api, Store& store, const Certificates& certificates, std::string token,
                       std::chrono::milliseconds bookmark_interval)
    : impl_(std::make_unique<Impl>(api, store, std::move(token), bookmark_interval)) {
  auto& tls = impl_->tls;
  // Disabling SSLv2, SSLv3, TLS 1.0 and 1.1 leaves TLS 1.2 as the lowest version offered.
  tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                  ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  tls.use_certificate_chain(asio::buffer(certificates.server_cert));
  tls.use_private_key(asio::buffer(certificates.server_key), ssl::context::pem);
  tls.add_certificate_authority(asio::buffer(certificates.ca_cert));
  // Ask for a client certificate without requiring one: bearer tokens authenticate too.
  tls.set_verify_mode(ssl::verify_peer);
}

HttpServer::~HttpServer() {
  // The store's wake callback is removed first, so it no longer posts to an io_context that is
  // shutting down.
  impl_->store.set_termination_wake(nullptr);
  // Connections and the acceptor are touched only on the server thread, so they are closed there
  // before the thread stops.
  impl_->run_on_server([this] { impl_->close_everything(); });
  impl_->work.reset();
  // stop ends the pending coroutines, such as open streams and the termination loop, so join can
  // return.
  impl_->io.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

void HttpServer::listen(std::uint16_t port) {
  try {
    impl_->open_acceptor(port);
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + e.what());
  }
  // The work guard keeps io.run from returning while nothing is pending, so the thread survives
  // stop and restart.
  impl_->work.emplace(impl_->io.get_executor());
  impl_->store.set_termination_wake([impl = impl_.get()] {
    // The cancel is posted so the timer is touched only on the server thread.
    asio::post(impl->io, [impl] { impl->termination_timer.cancel(); });
  });
  asio::co_spawn(impl_->io, impl_->finish_terminations(), [](std::exception_ptr) {});
  impl_->thread = std::thread([this] {
    // io_context::run rethrows a handler's exception; looping resumes serving, and a normal return
    // comes once io.stop is called.
    while (true) {
      try {
        impl_->io.run();
        return;
      } catch (const std::exception&) {
        // A failed handler must not take the server down; keep serving.
      }
    }
  });
}

std::uint16_t HttpServer::port() const { return impl_->bound_port; }

void HttpServer::stop() {
  impl_->run_on_server([this] { impl_->close_everything(); });
}

void HttpServer::restart() {
  std::exception_ptr failure;
  impl_->run_on_server([&] {
    impl_->close_everything();
    try {
      impl_->open_acceptor(impl_->bound_port);
    } catch (...) {
      // The exception is caught here because one thrown inside the posted task would reach io.run
      // instead of the caller; it is rethrown on the calling thread.
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
}

void HttpServer::reset_connections() {
  impl_->run_on_server([this] { impl_->reset_all(); });
}

int HttpServer::connections_accepted() const { return impl_->accepted.load(); }

void HttpServer::fail_next(int status, int count, std::string path_prefix, ApiServer::Requests requests) {
  std::lock_guard lock(impl_->mutex);
  impl_->failures.push_back({status, count, std::move(path_prefix), requests});
}

// Each session reads the delay once per request, after recording it.
void HttpServer::set_delay(std::chrono::milliseconds delay) { impl_->delay_ms = delay.count(); }
void HttpServer::set_watch_fault(ApiServer::WatchFault fault, int status) {
  std::lock_guard lock(impl_->mutex);
  impl_->watch_fault = WatchFaultSetting{fault, status};
}

std::vector<RecordedRequest> HttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  // Returns a copy, so the caller can inspect it while sessions keep recording.
  return impl_->recorded;
}

void HttpServer::clear_requests() {
  std::lock_guard lock(impl_->mutex);
  impl_->recorded.clear();
}

}  // namespace test_api
