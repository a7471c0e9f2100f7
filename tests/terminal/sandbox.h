/*
 * Sandbox makes a unique folder under /tmp and deletes it with everything inside when it goes out
 * of scope. folder, write and program create the parent folders they need and then set modes
 * explicitly, so the umask does not decide them. read_file returns a file's bytes. ScopedEnv sets
 * or unsets an environment variable and puts back the earlier state on destruction.
 */
#pragma once

// A temporary folder per test with helpers to plant programs in it, and environment
// variables set for the length of a test.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace terminal_tests {

class Sandbox {
 public:
  Sandbox() {
    std::string pattern = "/tmp/tirzo-terminal-test-XXXXXX";
    // mkdtemp fills in the X's in place and creates the folder with mode 0700.
    path_ = ::mkdtemp(pattern.data());
  }
  ~Sandbox() {
    std::error_code ignored;
    // Owner permissions are restored first so remove_all can enter folders a test left closed;
    // error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  std::string path() const { return path_.string(); }
  std::string path(const std::string& relative) const { return (path_ / relative).string(); }

  std::string folder(const std::string& relative, mode_t mode = 0700) const {
    const auto dir = path_ / relative;
    std::filesystem::create_directories(dir);
    ::chmod(dir.c_str(), mode);
    return dir.string();
  }

  std::string write(const std::string& relative, std::string_view content, mode_t mode = 0644) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, flushing content before chmod.
    std::ofstream(file, std::ios::binary) << content;
    ::chmod(file.c_str(), mode);
    return file.string();
  }

  std::string program(const std::string& relative, std::string_view script) const {
    return write(relative, script, 0755);
  }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied, since setenv may invalidate the pointer getenv returned.
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; callers here pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace terminal_tests
