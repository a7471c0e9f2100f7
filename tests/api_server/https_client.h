#pragma once

#include <string>
#include <vector>

#include "api_server/api_server.h"

namespace api_server_test {

enum class Auth { Certificate, Token, WrongToken, None };

struct Answer {
  int status = 0;
  std::string content_type;
  std::string body;
  std::string retry_after;
  std::vector<std::string> warnings;  // the Warning headers, as sent
};

// One HTTPS request to the test server over a fresh connection, verifying the server
// against the server's CA. Throws on transport errors.
Answer request(const test_api::ApiServer& server, const std::string& method, const std::string& target,
               const std::string& body = "", const std::string& content_type = "application/json",
               Auth auth = Auth::Certificate, const std::string& accept = "application/json");

}  // namespace api_server_test
