#include "background/context/tls_provider.h"

#include <openssl/provider.h>
#include <openssl/ssl.h>

#include <atomic>

#include "log/fatal.h"

namespace context {

void check() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) {
    fatal("failed to install the OpenSSL crypto provider: a provider is already installed");
  }
  if (OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) != 1) {
    fatal("failed to install the OpenSSL crypto provider: the library did not initialise");
  }
  // Loaded explicitly and kept for the life of the process, so that every connection uses
  // the same provider whatever a configuration file would pick.
  if (OSSL_PROVIDER_load(nullptr, "default") == nullptr) {
    fatal("failed to install the OpenSSL crypto provider: the default provider did not load");
  }
}

}  // namespace context
