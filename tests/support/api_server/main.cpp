// tirzo-test-apiserver: serves the test API server until Ctrl-C, for the demo and for
// trying clients by hand.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "api_server/api_server.h"

namespace {

const char* usage =
    "usage: tirzo-test-apiserver [--sample-cluster] [--pods N] [--namespaces M] [--churn PER_SECOND]\n"
    "                            [--work-dir DIR] [--port PORT]\n";

// Accepts only a whole text that strtod reads as a number of zero or more, so "12abc", "" and "-1"
// fail. Fractions pass and are cut off when cast to an integer.
bool parse_number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  test_api::ServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    double number = 0;
    if (arg == "--sample-cluster") {
      options.sample_cluster = true;
    } else if (arg == "--pods" && has_value && parse_number(argv[++i], number) && number <= 1'000'000) {
      options.generated_pods = static_cast<int>(number);
    } else if (arg == "--namespaces" && has_value && parse_number(argv[++i], number) && number >= 1 &&
               number <= 10'000) {
      options.generated_namespaces = static_cast<int>(number);
    } else if (arg == "--churn" && has_value && parse_number(argv[++i], number) && number <= 10'000) {
      options.churn_per_second = number;
    } else if (arg == "--work-dir" && has_value) {
      options.work_dir = argv[++i];
    } else if (arg == "--port" && has_value && parse_number(argv[++i], number) && number <= 65535) {
      options.port = static_cast<std::uint16_t>(number);
    } else {
      std::cerr << usage;
      // --help and -h exit with 0 after the usage text; anything else exits with 2.
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }

  // Every thread inherits the blocked signals; the main thread alone waits for them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // The signals are blocked before the server starts, so no thread it creates can receive SIGINT
  // or SIGTERM with the default action and end the process early.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::unique_ptr<test_api::ApiServer> server;
  try {
    server = test_api::ApiServer::start(options);
  } catch (const std::exception& e) {
    std::cerr << "tirzo-test-apiserver: " << e.what() << "\n";
    return 1;
  }
  std::cout << "API server: " << server->url() << "\n"
            << "kubeconfig: " << server->kubeconfig_path().string() << "\n"
            << "try: kubectl --kubeconfig " << server->kubeconfig_path().string() << " get pods -A\n"
            << "Ctrl-C stops the server." << std::endl;
  int received = 0;
  // Returns on the first SIGINT or SIGTERM; leaving main then destroys the server through its
  // unique_ptr.
  sigwait(&signals, &received);
  return 0;
}
