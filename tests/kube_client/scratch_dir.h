/*
 * Makes a uniquely named directory under the system temporary directory when constructed and
 * deletes it and everything in it when destroyed. write() creates files inside it. Copying is
 * disabled because two copies would both delete the same directory.
 */
#pragma once

// A private temporary folder per test, removed with the fixture.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kube_client_tests {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tirzo-kube-XXXXXX").string();
    // mkdtemp fills in the six X's of the writable buffer in place and creates the directory with
    // owner-only access.
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path write(const std::string& name, std::string_view content, bool executable = false) const {
    const auto file = path_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its permissions change.
    std::ofstream(file, std::ios::binary) << content;
    if (executable) {
      // This replaces the permission bits, leaving read, write and execute for the owner only.
      std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kube_client_tests
