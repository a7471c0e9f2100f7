// end_to_end_server: the test API server of the end-to-end benchmark, as a program of its own so
// that the benchmark's figures hold only the client, measured with the client's own allocator.
//
// Seeds N generated pods in M namespaces, writes "<kubeconfig path>\t<url>\n" to standard output,
// then reads commands from standard input: "churn K" updates K pods per second until the next
// line; the end of input ends the program.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "api_server/api_server.h"
#include "api_server/sample_cluster.h"

namespace {

class Churn {
 public:
  Churn(test_api::ApiServer& server, int pods, int namespaces, int per_second)
      : thread_([this, &server, pods, namespaces, per_second] {
          using steady = std::chrono::steady_clock;
          const auto period = std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(1.0 / per_second));
          auto next = steady::now();
          for (unsigned step = 0; !stopping_.load(); ++step) {
            next += period;
            std::this_thread::sleep_until(next);
            test_api::update_generated_pod(server, pods, namespaces, step);
          }
        }) {}
  ~Churn() {
    stopping_.store(true);
    thread_.join();
  }

 private:
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

int count_argument(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 0 && value <= 1'000'000 ? static_cast<int>(value) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int pods = argc == 3 ? count_argument(argv[1]) : -1;
  const int namespaces = argc == 3 ? count_argument(argv[2]) : -1;
  if (pods < 0 || namespaces < 1) {
    std::fputs("usage: end_to_end_server PODS NAMESPACES\n", stderr);
    return 2;
  }
  try {
    test_api::ServerOptions options;
    options.generated_pods = pods;
    options.generated_namespaces = namespaces;
    auto server = test_api::ApiServer::start(options);
    std::printf("%s\t%s\n", server->kubeconfig_path().c_str(), server->url().c_str());
    std::fflush(stdout);

    std::unique_ptr<Churn> churn;
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
      churn.reset();
      int per_second = 0;
      if (std::sscanf(line, "churn %d", &per_second) == 1 && per_second > 0 && pods > 0) {
        churn = std::make_unique<Churn>(*server, pods, namespaces, per_second);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "end_to_end_server: %s\n", error.what());
    return 1;
  }
  return 0;
}
