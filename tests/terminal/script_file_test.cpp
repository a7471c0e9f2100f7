/*
 * Tests where write_script_file puts scripts. Each script gets its own folder inside
 * XDG_RUNTIME_DIR only when that variable names an absolute, non-link folder of mode 0700 with no
 * blank in its path; otherwise the folder goes in /tmp. The script and its folder must both be
 * mode 0700 even under a restrictive umask. remove_script_file must delete the script together
 * with its folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/terminal/sandbox.h"
#include "terminal/script_file.h"

namespace {

using terminal_tests::read_file;
using terminal_tests::Sandbox;
using terminal_tests::ScopedEnv;

// lstat reports a link's own mode, not its target's; the mask keeps the permission, setuid, setgid
// and sticky bits.
mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(ScriptFileTest, PrivateFolderOfItsOwnInTheRuntimeFolderOnlyWhenThatIsPrivate) {
  Sandbox sandbox;
  const auto private_dir = sandbox.folder("private", 0700);
  sandbox.folder("private dir", 0700);
  // The link points at a private folder, yet the case below expects the link itself to be refused.
  symlink(private_dir.c_str(), sandbox.path("link").c_str());
  struct Case {
    const char* label;
    std::optional<std::string> runtime;
    std::string folder;
  };
  const Case cases[] = {
      {"private", private_dir, private_dir},
      {"readable by others", sandbox.folder("shared", 0755), "/tmp"},
      {"a link to a private folder", sandbox.path("link"), "/tmp"},
      {"a blank in the path", sandbox.path("private dir"), "/tmp"},
      {"relative", "private", "/tmp"},
      {"unset", std::nullopt, "/tmp"},
  };
  // Whatever the file mask, the script and its folder are the user's alone.
  const mode_t previous_mask = umask(0277);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
    const auto first = terminal::write_script_file("echo one\n");
    const auto second = terminal::write_script_file("echo two\n");
    ASSERT_TRUE(first && second);
    const auto folder = std::filesystem::path(*first).parent_path();
    EXPECT_EQ(folder.parent_path(), c.folder);
    // Two scripts written in a row get separate folders.
    EXPECT_NE(folder, std::filesystem::path(*second).parent_path());
    EXPECT_EQ(read_file(*first), "echo one\n");
    EXPECT_EQ(mode_of(*first), 0700U);
    EXPECT_EQ(mode_of(folder.string()), 0700U);
    terminal::remove_script_file(*first);
    terminal::remove_script_file(*second);
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
  // Restored so later tests run with the umask they started with.
  umask(previous_mask);
}

}  // namespace
