#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <mutex>

#include "log/log.h"
#include "scratch_dir.h"
#include "server_fixture.h"

namespace kube_client_tests {
namespace {

constexpr const char* V1 = "client.authentication.k8s.io/v1";
constexpr const char* V1BETA1 = "client.authentication.k8s.io/v1beta1";

class ExecPluginTest : public ServerTest {
 protected:
  // A plugin that counts its runs, checks the environment it was given, answers a wrong
  // token for its first `bad_runs` runs and the server's token after.
  std::filesystem::path plugin(const std::string& version, const std::string& expiry, int bad_runs) {
    const std::string status_expiry = expiry.empty() ? "" : ",\"expirationTimestamp\":\"" + expiry + "\"";
    return dir.write("plugin.sh",
                     fmt::format("#!/bin/sh\n"
                                 "echo run >> '{0}/runs'\n"
                                 "[ \"$PLUGIN_VAR\" = expected ] || exit 7\n"
                                 "case \"$KUBERNETES_EXEC_INFO\" in *'\"server\":\"{1}\"'*) ;; *) exit 8;; esac\n"
                                 "token=bad-token\n"
                                 "[ \"$(wc -l < '{0}/runs')\" -gt {2} ] && token='{3}'\n"
                                 "echo 'plugin-stderr-S3CR3T' >&2\n"
                                 "printf '{{\"apiVersion\":\"{4}\",\"kind\":\"ExecCredential\","
                                 "\"status\":{{\"token\":\"%s\"{5}}}}}' \"$token\"\n",
                                 dir.path().string(), server->url(), bad_runs, server->token(), version, status_expiry),
                     true);
  }

  kube::ClientConfig exec_config(const std::filesystem::path& command, const std::string& version = V1) {
    auto client_config = config();
    kube::ExecConfig exec{version, command.string(), {}, {{"PLUGIN_VAR", "expected"}}, true,
                          kube::ExecInteractiveMode::Never};
    client_config.auth = kube::ExecAuth{exec, kube::ExecClusterInfo{server->url(), {}, false, server->ca_pem(), {}}};
    return client_config;
  }

  int runs() const {
    std::ifstream in(dir.path() / "runs");
    int count = 0;
    for (std::string line; std::getline(in, line);) {
      ++count;
    }
    return count;
  }

  ScratchDir dir;
};

TEST_F(ExecPluginTest, TokenIsCachedUntilExpiryAndRenewedOnceAfter401) {
  struct Case {
    const char* name;
    const char* version;
    const char* expiry;
    int bad_runs;
    int requests;
    int expected_runs;
    int code;  // 0: the last request succeeds
  };
  const Case cases[] = {
      {"cached until expiry", V1, "2099-01-01T00:00:00Z", 0, 3, 1, 0},
      {"v1beta1 without expiry", V1BETA1, "", 0, 2, 1, 0},
      {"expired token runs again", V1, "2001-01-01T00:00:00+02:00", 0, 2, 2, 0},
      {"401 runs the plugin again once", V1, "2099-01-01T00:00:00Z", 1, 1, 2, 0},
      {"still 401 after the re-run", V1, "2099-01-01T00:00:00Z", 100, 1, 2, 401},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.path() / "runs");
    auto client = make_client(exec_config(plugin(c.version, c.expiry, c.bad_runs), c.version));
    kube::Client::Result answer;
    for (int i = 0; i < c.requests; ++i) {
      answer = run(client.get("/api/v1/namespaces"));
    }
    EXPECT_EQ(runs(), c.expected_runs);
    if (c.code == 0) {
      EXPECT_TRUE(answer.has_value()) << answer.error().text();
    } else {
      ASSERT_FALSE(answer.has_value());
      EXPECT_EQ(answer.error().code, c.code);
    }
  }
}

TEST_F(ExecPluginTest, FailingPluginGivesClearErrorWithoutItsOutput) {
  struct Case {
    const char* name;
    std::string script;  // empty: no such program
    const char* error;
  };
  const Case cases[] = {
      {"exit code", "#!/bin/sh\necho S3CR3T\necho S3CR3T >&2\nexit 3\n", "failed with exit code 3"},
      {"not JSON", "#!/bin/sh\necho S3CR3T\n", "returned output that is not a JSON object"},
      {"wrong kind", "#!/bin/sh\necho '{\"apiVersion\":\"client.authentication.k8s.io/v1\",\"kind\":\"S3CR3T\"}'\n",
       "did not return an ExecCredential"},
      {"hangs", "#!/bin/sh\nexec sleep 30\n", "did not finish in time"},
      {"missing program", "", "could not be started"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto command = c.script.empty() ? dir.path() / "missing.sh" : dir.write("failing.sh", c.script, true);
    kube::ClientOptions options;
    options.exec_time_limit = std::chrono::milliseconds(300);
    auto client = make_client(exec_config(command), options);
    auto answer = run(client.get("/api/v1/namespaces"));
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, kube::ErrorKind::Credentials);
    EXPECT_NE(answer.error().text().find(c.error), std::string::npos) << answer.error().text();
    EXPECT_NE(answer.error().text().find(command.string()), std::string::npos) << answer.error().text();
    EXPECT_EQ(answer.error().text().find("S3CR3T"), std::string::npos) << answer.error().text();
  }
}

// A process the plugin starts may keep its standard output open after the plugin is done.
// The request still ends at the time limit: the plugin's process group is killed then, and
// the reading stops even when a process left the group.
TEST_F(ExecPluginTest, ProcessesLeftByThePluginDoNotHoldTheRequest) {
  struct Case {
    const char* name;
    const char* start;  // the command line that starts the lingering process
    bool killed;        // it is gone once the request has ended
  };
  const Case cases[] = {
      {"child in the plugin's group", "sleep 600 &", true},
      {"child in a session of its own", "setsid sleep 600 &", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pid_file = dir.path() / "child.pid";
    std::filesystem::remove(pid_file);
    const auto command = dir.write(
        "lingering.sh",
        fmt::format("#!/bin/sh\n{0}\necho $! > '{1}'\n"
                    "echo '{{\"apiVersion\":\"{2}\",\"kind\":\"ExecCredential\",\"status\":{{\"token\":\"t\"}}}}'\n",
                    c.start, pid_file.string(), V1),
        true);
    kube::ClientOptions options;
    // Long enough for the shell to start its child and write the pid on a loaded machine.
    options.exec_time_limit = std::chrono::seconds(2);
    auto client = make_client(exec_config(command), options);
    std::optional<kube::Client::Result> answer;
    {
      IoThread thread(io);
      asio::co_spawn(
          io, [&]() -> asio::awaitable<void> { answer = co_await client.get("/api/v1/namespaces"); }, asio::detached);
      EXPECT_TRUE(eventually([&] { return answer.has_value(); }, std::chrono::seconds(15)));
    }
    pid_t child = 0;
    std::ifstream(pid_file) >> child;
    ASSERT_GT(child, 0);
    const auto running = [child] {
      std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
      std::string pid, name, state;
      return stat >> pid >> name >> state && state != "Z";
    };
    if (c.killed) {
      EXPECT_TRUE(eventually([&] { return !running(); }));
    } else {
      ::kill(child, SIGKILL);
    }
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    EXPECT_NE(answer->error().text().find("did not finish in time"), std::string::npos) << answer->error().text();
  }
}

TEST_F(ExecPluginTest, NoTokenOrPluginOutputInAnyLogLine) {
  std::mutex mutex;
  std::vector<std::string> lines;
  logging::ScopedDefault capture(logging::Settings{logging::LevelFilter::Trace, false, [&](std::string_view line) {
                                                     const std::lock_guard lock(mutex);
                                                     lines.emplace_back(line);
                                                   }});
  auto exec_client = make_client(exec_config(plugin(V1, "", 1)));
  EXPECT_TRUE(run(exec_client.get("/api/v1/namespaces")).has_value());
  auto failing = make_client(exec_config(dir.write("failing.sh", "#!/bin/sh\necho S3CR3T-OUT\nexit 1\n", true)));
  EXPECT_FALSE(run(failing.get("/api/v1/namespaces")).has_value());
  auto token_client = make_client(config());
  EXPECT_TRUE(run(token_client.get("/api/v1/namespaces")).has_value());
  ScratchDir files;
  auto file_config = config();
  file_config.auth = kube::TokenFileAuth{files.write("token", server->token())};
  auto file_client = make_client(file_config);
  EXPECT_TRUE(run(file_client.get("/api/v1/namespaces")).has_value());

  const std::lock_guard lock(mutex);
  EXPECT_GE(lines.size(), 5u);  // requests and plugin runs are traced
  for (const auto& line : lines) {
    EXPECT_EQ(line.find(server->token()), std::string::npos) << line;
    EXPECT_EQ(line.find("bad-token"), std::string::npos) << line;
    EXPECT_EQ(line.find("S3CR3T"), std::string::npos) << line;
    EXPECT_EQ(line.find("PLUGIN_VAR"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace kube_client_tests
