// end_to_end_server: the test API server of the end-to-end benchmark, as a program of its own so
// that the benchmark's figures hold only the client, measured with the client's own allocator.
//
// Seeds N generated pods in M namespaces, writes "<kubeconfig path>\t<url>\n" to standard output,
// then reads commands from standard input, one a line:
//   "churn K"  updates K pods per second until the next churn or steps command;
//   "steps K"  runs K churn steps per second (a pod created, one updated, the one created ten
//              steps before deleted) until the next churn or steps command;
//   "stop"     ends either;
//   "step"     answers "step S\n": the steps done so far, so the newest churn pod is churn-<S-1>.
// The end of input ends the program.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "api_server/api_server.h"
#include "api_server/sample_cluster.h"

namespace {

// Calls `step` with 0, 1, 2, ... at a steady rate on a thread of its own.
class Churn {
 public:
  Churn(int per_second, std::function<void(unsigned)> step)
      : thread_([this, per_second, step = std::move(step)] {
          using steady = std::chrono::steady_clock;
          const auto period = std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(1.0 / per_second));
          auto next = steady::now();
          for (unsigned n = 0; !stopping_.load(); ++n) {
            next += period;
            std::this_thread::sleep_until(next);
            step(n);
            done_.store(n + 1);
          }
        }) {}
  ~Churn() { stop(); }

  void stop() {
    stopping_.store(true);
    if (thread_.joinable()) thread_.join();
  }

  unsigned done() const { return done_.load(); }

 private:
  std::atomic<bool> stopping_{false};
  std::atomic<unsigned> done_{0};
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
    unsigned steps_done = 0;  // by churn step commands that have ended
    bool churn_steps = false;
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
      if (std::strcmp(line, "step\n") == 0) {
        std::printf("step %u\n", steps_done + (churn && churn_steps ? churn->done() : 0));
        std::fflush(stdout);
        continue;
      }
      if (churn) {
        churn->stop();
        if (churn_steps) steps_done += churn->done();
        churn.reset();
      }
      int per_second = 0;
      if (std::sscanf(line, "churn %d", &per_second) == 1 && per_second > 0 && pods > 0) {
        churn_steps = false;
        churn = std::make_unique<Churn>(per_second, [&server, pods, namespaces](unsigned step) {
          test_api::update_generated_pod(*server, pods, namespaces, step);
        });
      } else if (std::sscanf(line, "steps %d", &per_second) == 1 && per_second > 0) {
        churn_steps = true;
        churn = std::make_unique<Churn>(per_second, [&server, pods, namespaces, first = steps_done](unsigned step) {
          test_api::churn_step(*server, pods, namespaces, first + step);
        });
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "end_to_end_server: %s\n", error.what());
    return 1;
  }
  return 0;
}
