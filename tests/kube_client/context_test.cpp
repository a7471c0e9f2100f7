#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "background/context/context.h"
#include "background/context/tls_provider.h"
#include "log/log.h"
#include "scratch_dir.h"

namespace kube_client_tests {
namespace {

std::string contexts_file(std::initializer_list<const char*> names) {
  std::string text = "contexts:\n";
  for (const char* name : names) {
    text += std::string("- name: ") + name + "\n  context: {cluster: c-" + name + ", user: u}\n";
  }
  return text;
}

TEST(GetAllContexts, SortsByNameDescendingAndKeepsFileOrderForEqualNames) {
  ScratchDir dir;
  const auto first = dir.write("first", contexts_file({"alpha", "beta", "dev", "Prod"}));
  const auto second = dir.write("second", contexts_file({"gamma", "alpha", "dev-eu", "prod"}));
  const auto no_user = dir.write("third", "contexts:\n- name: bare\n- name: nouser\n  context: {cluster: x}\n");

  const auto contexts = context::get_all_contexts({first.string(), second.string(), no_user.string()});
  std::vector<std::string> order;
  for (const auto& c : contexts) {
    order.push_back(c.name + "@" + std::filesystem::path(c.source_path).filename().string());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"prod@second", "nouser@third", "gamma@second", "dev-eu@second",
                                             "dev@first", "beta@first", "bare@third", "alpha@first",
                                             "alpha@second", "Prod@first"}));
  EXPECT_EQ(contexts[1], (context::Context{"nouser", "x", "", no_user.string()}));
  EXPECT_EQ(contexts[6], (context::Context{"bare", "", "", no_user.string()}));
  EXPECT_EQ(contexts[2].cluster, "c-gamma");
  EXPECT_TRUE(context::get_all_contexts({}).empty());
}

TEST(GetAllContexts, UnreadableFileIsLoggedAndTheOthersStillList) {
  ScratchDir dir;
  const auto good = dir.write("good", contexts_file({"one"}));
  const auto broken = dir.write("broken", "contexts: [ {name: x\n");
  const auto missing = dir.path() / "missing";
  const auto later = dir.write("later", contexts_file({"two"}));

  std::mutex mutex;
  std::vector<std::string> lines;
  logging::ScopedDefault capture(logging::Settings{logging::LevelFilter::Trace, false, [&](std::string_view line) {
                                                     const std::lock_guard lock(mutex);
                                                     lines.emplace_back(line);
                                                   }});
  const auto contexts =
      context::get_all_contexts({good.string(), broken.string(), missing.string(), later.string()});
  ASSERT_EQ(contexts.size(), 2u);
  EXPECT_EQ(contexts[0].name, "two");
  EXPECT_EQ(contexts[1].name, "one");

  const std::lock_guard lock(mutex);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& [line, path] : {std::pair{lines[0], broken}, std::pair{lines[1], missing}}) {
    EXPECT_NE(line.find("ERROR"), std::string::npos) << line;
    EXPECT_NE(line.find(path.string()), std::string::npos) << line;
  }
  EXPECT_NE(lines[0].find("YAML error"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("No such file"), std::string::npos) << lines[1];
}

TEST(TlsProvider, InstallsOnceAndStopsTheProgramOnASecondInstall) {
  EXPECT_DEATH(
      {
        context::check();
        context::check();
      },
      "failed to install the OpenSSL crypto provider");
}

}  // namespace
}  // namespace kube_client_tests
