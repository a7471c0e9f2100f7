#include "server_process.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <fmt/format.h>

#include "api_server/api_server.h"

namespace end_to_end {
namespace {

namespace json = boost::json;

// Adds or bumps an annotation of one generated pod, as a controller touching it would.
void update_pod(test_api::ApiServer& server, int pods, int namespaces, unsigned step) {
  const unsigned index = (step * 7919u) % static_cast<unsigned>(pods);
  const auto path = test_api::ApiServer::object_path("v1", "pods", fmt::format("bench-{}", index % static_cast<unsigned>(namespaces)),
                                                     fmt::format("pod-{:06}", index));
  const auto current = server.get(path);
  if (!current) return;
  json::value pod = json::parse(*current);
  auto& meta = pod.at("metadata").as_object();
  if (!meta.contains("annotations") || !meta["annotations"].is_object()) meta["annotations"] = json::object();
  meta["annotations"].as_object()["tirzo.bench/step"] = std::to_string(step);
  server.upsert(json::serialize(pod));
}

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
            update_pod(server, pods, namespaces, step);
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

[[noreturn]] void serve(int pods, int namespaces, int commands, int answer) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  int status = 0;
  try {
    test_api::ServerOptions options;
    options.generated_pods = pods;
    options.generated_namespaces = namespaces;
    auto server = test_api::ApiServer::start(options);
    const auto reply = fmt::format("{}\t{}\n", server->kubeconfig_path().string(), server->url());
    if (write(answer, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) std::_Exit(1);
    close(answer);

    FILE* in = fdopen(commands, "r");
    std::unique_ptr<Churn> churn;
    char line[64];
    while (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
      int per_second = 0;
      if (std::sscanf(line, "churn %d", &per_second) == 1 && per_second > 0) {
        churn = std::make_unique<Churn>(*server, pods, std::max(namespaces, 1), per_second);
      } else {
        churn.reset();
      }
    }
    churn.reset();
    server.reset();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "test API server: %s\n", error.what());
    status = 1;
  }
  std::_Exit(status);
}

}  // namespace

ServerProcess::ServerProcess(int pods, int namespaces) {
  int commands[2];
  int answer[2];
  if (pipe(commands) != 0 || pipe(answer) != 0) throw std::runtime_error("pipe failed");
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    close(commands[1]);
    close(answer[0]);
    serve(pods, namespaces, commands[0], answer[1]);
  }
  close(commands[0]);
  close(answer[1]);
  commands_ = commands[1];
  std::string reply;
  char buffer[512];
  for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
  close(answer[0]);
  const auto tab = reply.find('\t');
  if (tab == std::string::npos || reply.empty() || reply.back() != '\n') throw std::runtime_error("the test API server did not start");
  kubeconfig_path_ = reply.substr(0, tab);
  url_ = reply.substr(tab + 1, reply.size() - tab - 2);
}

ServerProcess::~ServerProcess() {
  if (commands_ >= 0) close(commands_);
  if (child_ > 0) waitpid(child_, nullptr, 0);
}

void ServerProcess::start_churn(int per_second) { send(fmt::format("churn {}\n", per_second)); }

void ServerProcess::stop_churn() { send("stop\n"); }

void ServerProcess::send(const std::string& line) {
  if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error("the test API server is gone");
  }
}

}  // namespace end_to_end
