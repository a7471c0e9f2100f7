#pragma once

// The test API server as a program of its own (end_to_end_server) in a child process, so that
// the benchmark's memory and CPU figures hold only the client, and the client runs with the
// allocator the application ships with. The child seeds the pods, answers with its kubeconfig,
// and updates pods at a steady rate on request.

#include <string>
#include <sys/types.h>

namespace end_to_end {

class ServerProcess {
 public:
  // Blocks until the server is seeded and serving.
  ServerProcess(int pods, int namespaces);
  // Closes the command pipe (the child then exits) and reaps the child.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  const std::string& kubeconfig_path() const { return kubeconfig_path_; }
  const std::string& url() const { return url_; }

  // Updates `per_second` existing pods per second (one MODIFIED event each) until `stop_churn`.
  void start_churn(int per_second);
  void stop_churn();

 private:
  void send(const std::string& line);

  pid_t child_ = -1;
  int commands_ = -1;  // writing end, parent to child
  std::string kubeconfig_path_;
  std::string url_;
};

}  // namespace end_to_end
