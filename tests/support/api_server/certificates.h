#pragma once

#include <string>

namespace test_api {

// A certificate authority of our own with a server certificate for 127.0.0.1/localhost and
// a client certificate, all PEM. New keys on every call.
struct Certificates {
  std::string ca_cert;
  std::string ca_key;
  std::string server_cert;
  std::string server_key;
  std::string client_cert;
  std::string client_key;
};

// Throws std::runtime_error when OpenSSL fails.
Certificates generate_certificates();

}  // namespace test_api
