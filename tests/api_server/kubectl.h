#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "api_server/api_server.h"

namespace api_server_test {

// kubectl from PATH; empty when it is not installed.
std::string kubectl_path();

struct Result {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs kubectl with the server's kubeconfig and a private cache folder, to completion.
Result kubectl(const test_api::ApiServer& server, const std::vector<std::string>& args);

// kubectl left running (get -w, logs -f): its standard output read line by line.
class Running {
 public:
  Running(const test_api::ApiServer& server, const std::vector<std::string>& args);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  // The next line, or nothing once `wait` has passed (so a broken peer fails the test
  // instead of hanging it).
  std::optional<std::string> next_line(std::chrono::milliseconds wait = std::chrono::seconds(20));

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string pending_;
};

}  // namespace api_server_test
