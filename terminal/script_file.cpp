/*
 * Creates the private folder and file that hold the one-shot script. write_script_file picks a
 * base folder: XDG_RUNTIME_DIR when it is a plain absolute path to a directory owned by the
 * effective user with no group or other permission bits, else /tmp. It makes a unique folder there
 * with mkdtemp, forces the folder to mode 0700, creates the file exclusively and writes all of it.
 * Once the folder exists, every failure removes what was created before the error is returned.
 * remove_script_file performs the same removal for a caller.
 */
#include "terminal/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace terminal {

namespace {

constexpr std::string_view FILE_NAME = "kubectl-shell.sh";

Error io_error(int code, std::string step) {
  return Error{Error::Kind::IOError, std::error_code(code, std::generic_category()), std::move(step)};
}

// Some terminals split a lone program argument at blanks, so the script's path keeps to
// characters that no splitting touches.
bool is_plain_absolute_path(std::string_view path) {
  return !path.empty() && path.front() == '/' && std::ranges::all_of(path, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
           c == '_' || c == '-';
  });
}

bool is_private_folder(const char* path) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link named by the variable fails the directory
  // test. The 077 mask rejects any group or other permission bit.
  return lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

std::string base_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && is_plain_absolute_path(runtime) && is_private_folder(runtime)) return runtime;
  return "/tmp";
}

// Keeps everything before the last slash. For "/tmp/tirzo-ab12CD/kubectl-shell.sh" that is
// "/tmp/tirzo-ab12CD".
std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Loops until every byte is written. A short write continues after the bytes already written, and
// an interrupted one is retried.
bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const auto written = write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::expected<std::string, Error> write_script_file(std::string_view content) {
  std::string folder = base_folder();
  if (folder.back() != '/') folder += '/';
  folder += "tirzo-XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable NUL-terminated copy of
  // the template.
  std::vector<char> name(folder.begin(), folder.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return std::unexpected(io_error(errno, "create a folder for the script"));
  // The file mask may have taken bits away from the folder and, below, from the file.
  if (chmod(name.data(), 0700) != 0) {
    // errno is saved before rmdir, which may overwrite it.
    const int code = errno;
    rmdir(name.data());
    return std::unexpected(io_error(code, "create a folder for the script"));
  }

  std::string path(name.data());
  path += '/';
  path += FILE_NAME;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) {
    const int code = errno;
    rmdir(name.data());
    return std::unexpected(io_error(code, "create the script"));
  }
  // fchmod sets the file's mode to 0700 whatever the file mask removed. Both fchmod and the write
  // must succeed, and errno is read only on failure.
  bool ok = fchmod(fd, 0700) == 0 && write_all(fd, content);
  int code = ok ? 0 : errno;
  // A failed close also fails the call. An earlier failure keeps its own error code.
  if (close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    remove_script_file(path);
    return std::unexpected(io_error(code, "write the script"));
  }
  return path;
}

void remove_script_file(const std::string& path) {
  unlink(path.c_str());
  rmdir(folder_of(path).c_str());
}

}  // namespace terminal
