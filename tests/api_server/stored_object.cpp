#include "stored_object.h"

#include <boost/json.hpp>

#include <chrono>
#include <thread>

namespace api_server_test {

std::string uid_of(const test_api::ApiServer& server, const std::string& path) {
  return std::string(boost::json::parse(server.get(path).value()).at("metadata").at("uid").as_string());
}

bool gone_in_time(const test_api::ApiServer& server, const std::string& path) {
  for (int i = 0; i < 400; ++i) {
    if (!server.get(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace api_server_test
