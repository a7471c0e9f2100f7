// A small stand-in for libFuzzer's driver: runs every seed file, then random and mutated
// inputs until the time is up. A fault aborts through the sanitizers. Usage:
//   fuzz_<target> [--seconds N] [--seed S] <seed file or folder>...
// A crashing or hanging (10 s) input is written to ./crash-input on the way down; it can be run alone by
// naming its file.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string* current_input = nullptr;

// Only async-signal-safe calls: the process is going down.
extern "C" void save_current_input(int signal) {
  if (current_input != nullptr) {
    const int fd = ::open("crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] const auto written = ::write(fd, current_input->data(), current_input->size());
      ::close(fd);
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void run(const std::string& input) {
  current_input = &input;
  // An input that takes this long is a fault of its own: a loop that does not end.
  ::alarm(10);
  // A copy of exactly the input's size, so that reads past the end are caught.
  std::vector<std::uint8_t> bytes(input.begin(), input.end());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  ::alarm(0);
  current_input = nullptr;
}

// Fragments that steer mutations towards the structures the parsers know.
constexpr std::string_view TOKENS[] = {
    "{", "}", "[", "]", ",", ":", "\"", "null", "true", "false", "0", "-1", "1e999", "1.5", "18446744073709551616",
    "\"\\u0000\"", "\"metadata\"", "\"items\"", "\"kind\"", "\"apiVersion\"", "\"ownerReferences\"", "\"uid\"",
    "\n", " ", "- ", ": ", "&a ", "*a", "!!str ", "!!int ", "? ", "|-\n", ">\n", "---\n", "'", "#", "\t", "~",
    "0x1F", ".inf", "\xff", "\xc3\xa9"};

std::string mutate(std::string input, const std::vector<std::string>& corpus, std::mt19937_64& rng) {
  const auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const int steps = 1 + static_cast<int>(pick(8));
  for (int i = 0; i < steps; ++i) {
    const auto at = pick(input.size() + 1);
    switch (pick(7)) {
      case 0:
        if (!input.empty()) input[pick(input.size())] = static_cast<char>(pick(256));
        break;
      case 1:
        if (!input.empty()) input.erase(at, pick(16) + 1);
        break;
      case 2: input.insert(at, TOKENS[pick(std::size(TOKENS))]); break;
      case 3: {
        const auto& other = corpus[pick(corpus.size())];
        const auto from = pick(other.size() + 1);
        input.insert(at, other.substr(from, pick(256)));
        break;
      }
      case 4:
        if (!input.empty()) {
          const auto from = pick(input.size());
          input.insert(at, input.substr(from, pick(64)));
        }
        break;
      case 5:
        if (!input.empty()) input.resize(pick(input.size()));
        break;
      default: input.insert(at, 1, static_cast<char>(pick(256))); break;
    }
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0;  // without --seconds only the named inputs run
  std::uint64_t seed = 20240501;
  std::vector<std::string> corpus;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file() && entry.path().extension() != ".md" && entry.path().filename() != "LICENSE")
          corpus.push_back(read(entry.path()));
    } else if (std::filesystem::is_regular_file(arg)) {
      corpus.push_back(read(arg));
    }
  }
  if (corpus.empty()) corpus.emplace_back("{}");
  std::signal(SIGABRT, save_current_input);
  std::signal(SIGSEGV, save_current_input);
  std::signal(SIGALRM, save_current_input);
  for (const auto& input : corpus) run(input);

  std::mt19937_64 rng(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::size_t runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::string input;
    if (runs % 16 == 0) {
      input.resize(std::uniform_int_distribution<std::size_t>(0, 256)(rng));
      for (auto& c : input) c = static_cast<char>(rng());
    } else {
      input = mutate(corpus[rng() % corpus.size()], corpus, rng);
    }
    run(input);
    ++runs;
  }
  std::printf("%zu seeds, %zu generated inputs, no fault\n", corpus.size(), runs);
  return 0;
}
