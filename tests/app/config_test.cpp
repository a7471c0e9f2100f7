#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/config.h"

namespace {

namespace fs = std::filesystem;

// A private home folder per test, with XDG_CONFIG_HOME unset.
class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tirzo-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = fs::canonical(pattern);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override { fs::remove_all(home_); }

  fs::path config_file() const { return home_ / ".config/tirzo/config.toml"; }
  void write(const fs::path& path, std::string_view text) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path home_;
};

using ConfigLoadTest = TempHome;
using ConfigLoadDeathTest = TempHome;
using ExpandTildeTest = TempHome;

TEST_F(ConfigLoadTest, FirstStartWritesTheDefaultText) {
  write(home_ / ".kube/config", "apiVersion: v1\n");
  const app::Config config = app::Config::load();
  EXPECT_EQ(app::DEFAULT_CONFIG_TEXT.size(), 58u);
  EXPECT_EQ(read(config_file()), app::DEFAULT_CONFIG_TEXT);
  EXPECT_EQ(config.log_level, "ERROR");
  EXPECT_EQ(config.kube_config_path, std::vector<std::string>{(home_ / ".kube/config").string()});
}

TEST_F(ConfigLoadTest, DefaultWithoutKubeconfigListsNothing) {
  EXPECT_TRUE(app::Config::load().kube_config_path.empty());
}

TEST_F(ConfigLoadTest, XdgConfigHomeChoosesTheFolderAndExistingFileIsKept) {
  setenv("XDG_CONFIG_HOME", (home_ / "xdg").c_str(), 1);
  write(home_ / "xdg/tirzo/config.toml", "log_level = 3\nkube_config_path = [\"~\", \"~\"]\nextra = 1\n");
  const app::Config config = app::Config::load();
  EXPECT_EQ(config.log_level, "3");
  EXPECT_EQ(config.kube_config_path, (std::vector<std::string>{home_.string(), home_.string()}));
  EXPECT_FALSE(fs::exists(config_file()));
}

TEST(ConfigParseTest, TextsGiveTheirConfigOrError) {
  struct Case {
    const char* text;
    const char* log_level;  // nullptr: an error containing `error`
    std::vector<std::string> paths;
    const char* error;
  };
  const Case cases[] = {
      {"log_level = \"info\"\nkube_config_path = [\"/a\", \"/b\"]\n", "info", {"/a", "/b"}, ""},
      {"log_level = true\nkube_config_path = [1, false, \"x\"]\n", "true", {"1", "false", "x"}, ""},
      {"kube_config_path = []\nlog_level = \"\"\nother = { a = 1 }\n", "", {}, ""},
      {"log_level = \"info\"\n", nullptr, {}, "missing field `kube_config_path`"},
      {"kube_config_path = []\n", nullptr, {}, "missing field `log_level`"},
      {"log_level = { a = 1 }\nkube_config_path = []\n", nullptr, {}, "expected a string for key `log_level`"},
      {"log_level = \"x\"\nkube_config_path = \"/a\"\n", nullptr, {}, "expected a sequence"},
      {"log_level = \"x\"\nkube_config_path = [[\"/a\"]]\n", nullptr, {}, "kube_config_path[0]"},
      {"log_level = \"x\"\nlog_level = \"y\"\nkube_config_path = []\n", nullptr, {}, "line 2"},
      {"log_level = \n", nullptr, {}, "TOML parse error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto config = app::Config::parse(c.text, "config.toml");
    if (c.log_level) {
      ASSERT_TRUE(config) << config.error();
      EXPECT_EQ(config->log_level, c.log_level);
      EXPECT_EQ(config->kube_config_path, c.paths);
    } else {
      ASSERT_FALSE(config);
      EXPECT_NE(config.error().find(c.error), std::string::npos) << config.error();
    }
  }
}

TEST_F(ConfigLoadDeathTest, BrokenFileStopsNamingFileAndError) {
  write(config_file(), "log_level = [\n");
  EXPECT_DEATH(app::Config::load(), "failed to load config file .*/config.toml: TOML parse error at line");
  EXPECT_EQ(read(config_file()), "log_level = [\n");  // never overwritten
}

TEST_F(ConfigLoadDeathTest, MissingKeyStops) {
  write(config_file(), "log_level = \"info\"\n");
  EXPECT_DEATH(app::Config::load(), "config.toml: missing field `kube_config_path`");
}

TEST_F(ConfigLoadDeathTest, UnreadableFileStops) {
  fs::create_directories(config_file());  // a folder where the file should be
  EXPECT_DEATH(app::Config::load(), "failed to load config file .*config.toml: cannot read");
}

TEST_F(ConfigLoadDeathTest, FolderThatCannotBeCreatedStops) {
  write(home_ / ".config", "a file, not a folder");
  EXPECT_DEATH(app::Config::load(), "failed to create config directory");
}

TEST_F(ExpandTildeTest, ExpandsAndCanonicalises) {
  fs::create_directories(home_ / "a");
  fs::create_directories(home_ / "b");
  write(home_ / "target", "x");
  fs::create_symlink(home_ / "target", home_ / "link");
  struct Case {
    std::string text;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"~", home_},
      {"~/a/../b", home_ / "b"},
      {"~/missing/../b", std::nullopt},
      {"~/link", home_ / "target"},
      {(home_ / "a/./").string(), home_ / "a"},
      {"~root/config-that-does-not-exist", std::nullopt},
      {"relative-file-that-does-not-exist", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::expand_tilde_and_canonicalize(c.text), c.expected);
  }
}

}  // namespace
