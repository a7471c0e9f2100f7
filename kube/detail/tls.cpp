/*
 * Builds the shared TLS client context once, then prepares each connection for verification.
 * make_tls_context sets TLS 1.2 as the minimum, the verify mode, the trust source and an optional
 * client certificate. prepare_connection is then called on each connection's SSL object before its
 * handshake to set SNI and the expected host name or IP. describe_handshake_error turns a failed
 * handshake into text, preferring OpenSSL's certificate verification result.
 */
#include "kube/detail/tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <fmt/format.h>

#include "kube/url.h"

namespace kube::detail {

namespace ssl = boost::asio::ssl;

std::expected<std::shared_ptr<ssl::context>, std::string> make_tls_context(const ClientConfig& config) {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  boost::system::error_code ec;
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                           ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                       ec);
  if (ec) {
    return std::unexpected("cannot set up TLS");
  }
  // With insecure-skip-tls-verify no trust source is loaded at all, so a kubeconfig CA is ignored.
  if (config.insecure_skip_tls_verify) {
    context->set_verify_mode(ssl::verify_none);
  } else {
    context->set_verify_mode(ssl::verify_peer);
    // A kubeconfig CA replaces the system store rather than adding to it.
    if (!config.ca_pem.empty()) {
      context->add_certificate_authority(boost::asio::buffer(config.ca_pem), ec);
      if (ec) {
        return std::unexpected("the certificate authority is not a valid PEM certificate");
      }
    } else {
      context->set_default_verify_paths(ec);
      if (ec) {
        return std::unexpected("cannot load the system certificate store");
      }
    }
  }
  // The key is loaded only together with a certificate; a key given without a certificate is not
  // loaded.
  if (!config.client_certificate_pem.empty()) {
    context->use_certificate_chain(boost::asio::buffer(config.client_certificate_pem), ec);
    if (ec) {
      return std::unexpected("the client certificate is not a valid PEM certificate");
    }
    context->use_private_key(boost::asio::buffer(config.client_key_pem), ssl::context::pem, ec);
    if (ec) {
      return std::unexpected("the client key is not a valid PEM key or does not match the certificate");
    }
  }
  // Drops errors that the loading calls left queued in OpenSSL, so they do not surface in a later,
  // unrelated error report.
  ERR_clear_error();
  return context;
}

bool prepare_connection(SSL* ssl, std::string_view server_name, bool verify) {
  const std::string name(server_name);
  const bool is_ip = is_ip_address(name);
  // SNI carries host names only, so addresses skip it; failing to set it makes the whole
  // preparation fail.
  if (!is_ip && SSL_set_tlsext_host_name(ssl, name.c_str()) != 1) {
    return false;
  }
  if (!verify) {
    return true;
  }
  // An address is matched as an IP entry of the certificate, and a name as a host name.
  if (is_ip) {
    return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str()) == 1;
  }
  return SSL_set1_host(ssl, name.c_str()) == 1;
}

std::string describe_handshake_error(SSL* ssl, const boost::system::error_code& ec) {
  // With no SSL object there is no verification result, so the Asio error message is used.
  const long result = ssl == nullptr ? X509_V_OK : SSL_get_verify_result(ssl);
  if (result != X509_V_OK) {
    return fmt::format("TLS handshake failed: certificate verify failed: {}", X509_verify_cert_error_string(result));
  }
  return fmt::format("TLS handshake failed: {}", ec.message());
}

}  // namespace kube::detail
