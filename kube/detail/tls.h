#pragma once

// TLS set-up of the client's connections (OpenSSL through Asio). Included only by the
// client's own sources.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>

#include "kube/client_config.h"

namespace kube::detail {

// Verification on, against the CA of the kubeconfig or the system store (OpenSSL honours
// SSL_CERT_FILE and SSL_CERT_DIR); off only with insecure-skip-tls-verify. TLS 1.2 at least.
std::expected<std::shared_ptr<boost::asio::ssl::context>, std::string> make_tls_context(const ClientConfig& config);

// Sets SNI (for names, not addresses) and the expected name or IP address on one
// connection's SSL object before its handshake.
bool prepare_connection(SSL* ssl, std::string_view server_name, bool verify);

// "certificate verify failed: …" with OpenSSL's verification result when there is one.
std::string describe_handshake_error(SSL* ssl, const boost::system::error_code& ec);

}  // namespace kube::detail
