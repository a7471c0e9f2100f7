#include "https_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace api_server_test {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;

Answer request(const test_api::ApiServer& server, const std::string& method, const std::string& target,
               const std::string& body, const std::string& content_type, Auth auth, const std::string& accept) {
  asio::io_context io;
  ssl::context tls(ssl::context::tls_client);
  // Only the server's own CA is trusted, and verify_peer makes the handshake fail for any other
  // server certificate.
  tls.add_certificate_authority(asio::buffer(server.ca_pem()));
  tls.set_verify_mode(ssl::verify_peer);
  if (auth == Auth::Certificate) {
    tls.use_certificate_chain(asio::buffer(server.client_cert_pem()));
    tls.use_private_key(asio::buffer(server.client_key_pem()), ssl::context::pem);
  }
  beast::ssl_stream<beast::tcp_stream> stream(io, tls);
  tls.set_verify_callback(ssl::host_name_verification("127.0.0.1"));
  beast::get_lowest_layer(stream).connect(
      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
  beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(30));
  stream.handshake(ssl::stream_base::client);

  http::request<http::string_body> req{http::string_to_verb(method), target, 11};
  req.set(http::field::host, "127.0.0.1");
  req.set(http::field::accept, accept);
  req.set(http::field::user_agent, "api-server-test/1.0");
  // WrongToken sends a fixed bearer value that is not server.token(); None sends neither a token
  // nor a client certificate.
  if (auth == Auth::Token) req.set(http::field::authorization, "Bearer " + server.token());
  if (auth == Auth::WrongToken) req.set(http::field::authorization, "Bearer not-the-token");
  // An empty body gets no Content-Type header.
  if (!body.empty()) {
    req.set(http::field::content_type, content_type);
    req.body() = body;
  }
  req.prepare_payload();
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Raises the parser's body cap to 1 GiB (1024 × 1024 × 1024 bytes); a larger body makes read
  // throw.
  parser.body_limit(1024 * 1024 * 1024);
  http::read(stream, buffer, parser);
  auto& res = parser.get();
  Answer answer{static_cast<int>(res.result_int()), std::string(res[http::field::content_type]), res.body(),
                std::string(res[http::field::retry_after]), {}};
  // Each Warning header is kept, in arrival order; the single-value fields above take only the
  // first occurrence, or empty when absent.
  for (auto [it, end] = res.equal_range(http::field::warning); it != end; ++it) answer.warnings.emplace_back(it->value());
  return answer;
}

}  // namespace api_server_test
