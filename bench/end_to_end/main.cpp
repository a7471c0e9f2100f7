// The cost of a large cluster, end to end: a Background on the test API server holding N pods
// in M namespaces, the time until the pod table is ready, its memory, and the CPU time per
// event under steady churn. With --compare, the same list through kubectl and as a raw
// download. Prints one line of key=value figures.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <boost/uuid/random_generator.hpp>
#include <fmt/format.h>

#include "background/common/main_thread.h"
#include "background/common/pumped_main_thread.h"
#include "background/context/context.h"
#include "background/watcher/background.h"
#include "comparison.h"
#include "process_figures.h"
#include "server_process.h"

namespace {

using namespace end_to_end;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Printed to stderr whenever parse_flags rejects the command line.
constexpr const char* usage =
    "usage: end_to_end_bench [--pods N] [--namespaces M] [--churn K] [--churn-seconds S] [--compare]\n"
    "  N pods (at most 100000, default 10000) in M namespaces (default 10); K pod updates per\n"
    "  second (default 1000) for S seconds (default 10); --compare also times kubectl and a raw download.\n";

// Defaults apply to any flag that is not given.
struct Flags {
  int pods = 10'000;
  int namespaces = 10;
  int churn = 1'000;
  int churn_seconds = 10;
  bool compare = false;
};

// --compare takes no value; each other flag consumes the next argument, which must be a whole
// decimal number in its range (pods 1 to 100000, namespaces 1 to 1000, churn 1 to 10000, seconds 1
// to 600). A flag with no value, an unknown flag, or a bad value rejects the whole line; a
// repeated flag keeps its last value.
std::optional<Flags> parse_flags(int argc, char** argv) {
  Flags flags;
  auto number = [](const char* text, int low, int high) -> std::optional<int> {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // end == text catches an empty or non-numeric value and *end catches trailing text such as
    // "10k"; the range check comes before the cast, so it cannot truncate.
    if (end == text || *end != '\0' || value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--compare") {
      flags.compare = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    std::optional<int> value;
    // The assignment inside the condition keeps the parsed value; when parsing fails the chain
    // falls through to the final else and rejects.
    if (arg == "--pods" && (value = number(argv[i + 1], 1, 100'000))) {
      flags.pods = *value;
    } else if (arg == "--namespaces" && (value = number(argv[i + 1], 1, 1'000))) {
      flags.namespaces = *value;
    } else if (arg == "--churn" && (value = number(argv[i + 1], 1, 10'000))) {
      flags.churn = *value;
    } else if (arg == "--churn-seconds" && (value = number(argv[i + 1], 1, 600))) {
      flags.churn_seconds = *value;
    } else {
      return std::nullopt;
    }
    // Skips the value just consumed.
    ++i;
  }
  return flags;
}

// What the view's handler counts on the worker.
struct Counters {
  // One InitDone is expected per default namespace, so run waits until this reaches
  // flags.namespaces.
  std::atomic<int> sources_ready{0};
  std::atomic<long> object_events{0};  // Apply and Delete
  // Changes that were posted to the main thread to be drawn.
  std::atomic<long> hops{0};
  // Task results passed to the Background's result callback, printed as watch_errors.
  std::atomic<long> errors{0};
  // The first handler call records its thread here, and that thread's CPU clock is read later.
  std::once_flag worker_seen;
  std::atomic<pthread_t> worker{};
};

// Main thread only; counted so the drawing is not optimised away.
std::size_t cells_drawn = 0;

// Draws what a table view draws after a change: every cell of the changed row, or the
// first screenful after a reload.
void draw(const watcher::RowSet& row_set, const std::vector<std::string>& columns, const watcher::RowChange& change) {
  constexpr std::size_t screenful = 50;
  // The rows stay locked for the whole draw.
  const auto rows = row_set.lock_rows();
  auto draw_row = [&](std::size_t pos) {
    for (const auto& column : columns) {
      // Only cells that return a value are counted.
      if (rows->get(pos, column)) ++cells_drawn;
    }
  };
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        // Inserted and Updated draw one row, Reload draws up to the first 50 rows, and any other
        // change draws nothing.
        if constexpr (std::is_same_v<T, watcher::RowChange::Inserted> || std::is_same_v<T, watcher::RowChange::Updated>) {
          draw_row(value.pos);
        } else if constexpr (std::is_same_v<T, watcher::RowChange::Reload>) {
          for (std::size_t pos = 0; pos < std::min(screenful, rows->size()); ++pos) draw_row(pos);
        }
      },
      change.value);
}

// Returns the first context with that name among the kubeconfig's contexts, or nothing.
std::optional<context::Context> find_context(const std::string& kubeconfig, const std::string& name) {
  for (auto& context : context::get_all_contexts({kubeconfig})) {
    if (context.name == name) return context;
  }
  return std::nullopt;
}

// A denominator of zero or less gives "na", which is how a missing comparison figure (passed as 0)
// prints; 3.0 over 1.5 gives "2.00".
std::string ratio(double numerator, double denominator) {
  return denominator > 0 ? fmt::format("{:.2f}", numerator / denominator) : "na";
}

int run(const Flags& flags) {
  // Blocks until the child server is seeded; its destructor, run on every return, ends and reaps
  // the child.
  ServerProcess server(flags.pods, flags.namespaces);
  auto main_thread = std::make_shared<common::PumpedMainThread>();
  // Installed before the Background exists, so the handler's run_on_main posts reach main_thread,
  // which this function pumps.
  common::install_main_thread(main_thread);
  const auto context = find_context(server.kubeconfig_path(), "tirzo-test-cert");
  if (!context) {
    std::fprintf(stderr, "no context tirzo-test-cert in %s\n", server.kubeconfig_path().c_str());
    return 1;
  }
  std::vector<std::string> namespaces;
  for (int i = 0; i < flags.namespaces; ++i) namespaces.push_back(fmt::format("bench-{}", i));
  const entity::EntityType pods = entity::EntityType::PodList{};

  // Freed heap is handed back before the baseline so that it does not inflate rss_before.
  release_free_heap();
  const auto resident_before = resident_bytes();
  // The clock starts before create, so the Background's setup counts in table_ready.
  const auto start = Clock::now();
  auto created = watcher::Background::create(*context);
  if (!created) {
    std::fprintf(stderr, "Background::create failed\n");
    return 1;
  }
  auto background = std::move(*created);
  // Shared with both callbacks by copy, so it stays alive as long as they hold it.
  auto counters = std::make_shared<Counters>();
  background->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
      [counters](const boost::uuids::uuid&, const watcher::TaskResult&) { ++counters->errors; }));
  background->set_default_namespaces(pods, namespaces);
  auto row_set = background->take_row_set(pods);
  // Column names are read once under the rows lock and copied into the handler.
  const auto columns = [&] {
    std::vector<std::string> names;
    for (const auto& column : row_set.lock_rows()->get_columns()) names.push_back(column.name);
    return names;
  }();
  // Kept so the handler can be dropped at teardown.
  const auto handler_id = boost::uuids::random_generator()();
  row_set.add_handler(watcher::RowSet::Handler{
      std::make_shared<const std::function<void(const watcher::HandleEvent&, const watcher::RowChange&)>>(
          [counters, row_set, columns](const watcher::HandleEvent& event, const watcher::RowChange& change) {
            std::call_once(counters->worker_seen, [&] { counters->worker = pthread_self(); });
            if (event.is<watcher::HandleEvent::InitDone>()) ++counters->sources_ready;
            if (event.is<watcher::HandleEvent::Apply>() || event.is<watcher::HandleEvent::Delete>()) ++counters->object_events;
            // An unchanged row costs no hop to the main thread and no draw.
            if (change.is<watcher::RowChange::Unchanged>()) return;
            ++counters->hops;
            // The closure copies the change and draws it later on the main thread.
            common::run_on_main([row_set, columns, change] { draw(row_set, columns, change); });
          }),
      handler_id});

  // Draws posted by the handler run while this pumps, for at most 10 minutes.
  const bool ready = main_thread->pump_until([&] { return counters->sources_ready.load() >= flags.namespaces; },
                                             std::chrono::minutes(10));
  const Seconds table_ready = Clock::now() - start;
  // The worker was started with the Background: all of its CPU time so far went into the listing.
  const Seconds worker_cpu_ready = ready ? Seconds(thread_cpu_time(counters->worker.load())) : Seconds{};
  // Read before the failure check so the message can report how many rows arrived.
  const auto rows = row_set.lock_rows()->size();
  if (!ready) {
    std::fprintf(stderr, "the table was not ready within 10 minutes (%zu rows)\n", rows);
    return 1;
  }
  // Trimmed again so that rss_ready counts only what is kept; bytes_per_row is (rss_ready -
  // rss_before) / rows, e.g. 60 MB of growth over 10000 rows gives 6000.
  release_free_heap();
  const auto resident_ready = resident_bytes();
  const auto peak_ready = peak_resident_bytes();

  // Churn: a warm-up second, then the measured window.
  server.start_churn(flags.churn);
  // A predicate that never holds turns pump_until into a timed pump, so draws keep running during
  // the warm-up.
  main_thread->pump_until([] { return false; }, std::chrono::seconds(1));
  // Set by now, because readiness needed at least one handler call.
  const pthread_t worker = counters->worker.load();
  const auto main_self = pthread_self();
  // CPU is read before and after the window; the difference over the event count gives
  // microseconds per event, e.g. 0.5 s over 10000 events gives 50.0.
  const auto worker_cpu_before = thread_cpu_time(worker);
  const auto main_cpu_before = thread_cpu_time(main_self);
  const long events_before = counters->object_events.load();
  const auto window_start = Clock::now();
  main_thread->pump_until([] { return false; }, std::chrono::seconds(flags.churn_seconds));
  // The window is measured rather than assumed, because pumping can run past the requested
  // seconds.
  const Seconds window = Clock::now() - window_start;
  const auto worker_cpu = Seconds(thread_cpu_time(worker) - worker_cpu_before);
  const auto main_cpu = Seconds(thread_cpu_time(main_self) - main_cpu_before);
  // Only Apply and Delete events count; InitDone does not.
  const long events = counters->object_events.load() - events_before;
  // Churn stops before the comparison runs, so those runs meet a quiet server.
  server.stop_churn();

  // Per-event figures are 0 when no event arrived; worker_plus_main_core_pct is (worker + main
  // CPU) * 100 / window, e.g. 1.2 s over a 10 s window gives 12.0.
  std::string line = fmt::format(
      "pods={} namespaces={} rows={} table_ready_s={:.3f} worker_cpu_ready_s={:.3f} rss_before_mb={:.1f} rss_ready_mb={:.1f} peak_rss_mb={:.1f} "
      "bytes_per_row={:.0f} churn_per_s={} churn_window_s={:.2f} churn_events={} events_per_s={:.0f} "
      "worker_us_per_event={:.1f} main_us_per_event={:.1f} worker_plus_main_core_pct={:.1f} watch_errors={}",
      flags.pods, flags.namespaces, rows, table_ready.count(), worker_cpu_ready.count(), resident_before / 1e6, resident_ready / 1e6,
      peak_ready / 1e6, rows > 0 ? (static_cast<double>(resident_ready) - static_cast<double>(resident_before)) / rows : 0.0,
      flags.churn, window.count(), events, events / window.count(), events > 0 ? worker_cpu.count() * 1e6 / events : 0.0,
      events > 0 ? main_cpu.count() * 1e6 / events : 0.0, (worker_cpu + main_cpu).count() * 100 / window.count(),
      counters->errors.load());

  if (flags.compare) {
    // The median of three downloads: one alone is as noisy as the table it is set against.
    std::vector<RawDownload> downloads;
    for (int i = 0; i < 3; ++i) {
      if (auto download = raw_download(*context)) downloads.push_back(*download);
    }
    std::sort(downloads.begin(), downloads.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::optional<RawDownload> raw;
    // Index size/2 picks the middle of three, the slower of two, and the only one of one; with
    // none, raw stays empty and prints na.
    if (!downloads.empty()) raw = downloads[downloads.size() / 2];
    // The faster of two runs: the first also fills kubectl's discovery cache, as a user's is.
    auto kubectl = kubectl_list(*context);
    // The second run is kept if it succeeded and either the first failed or it was faster.
    if (const auto again = kubectl_list(*context); again && (!kubectl || *again < *kubectl)) kubectl = again;
    line += raw ? fmt::format(" raw_download_s={:.3f} raw_bytes={}", raw->time.count(), raw->bytes) : " raw_download_s=na";
    line += kubectl ? fmt::format(" kubectl_s={:.3f}", kubectl->count()) : " kubectl_s=na";
    // A missing figure is passed as 0 so that ratio prints na.
    line += fmt::format(" ready_over_raw={} ready_over_kubectl={}", ratio(table_ready.count(), raw ? raw->time.count() : 0),
                        ratio(table_ready.count(), kubectl ? kubectl->count() : 0));
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);

  // The handler is dropped before the Background is destroyed; the pump then runs any draws still
  // posted, and only after that is the main thread uninstalled.
  background->drop_rowset_handler(pods, handler_id);
  background.reset();
  main_thread->pump();
  common::install_main_thread(nullptr);
  return 0;
}

}  // namespace

// Exit code 2 for a bad command line, 1 for a failed run or an exception, 0 otherwise.
int main(int argc, char** argv) {
  const auto flags = parse_flags(argc, argv);
  if (!flags) {
    std::fputs(usage, stderr);
    return 2;
  }
  try {
    return run(*flags);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "end_to_end_bench: %s\n", error.what());
    return 1;
  }
}
