// The pod list of a work window on a large cluster: a click on Pods until the table holds
// every row and has painted, against the backend's own time to the same ready rows on the
// same run, and the longest stretch the main thread was kept from its event loop meanwhile.
// Offscreen; prints one line of key=value figures (medians of --runs rounds).

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/uuid/random_generator.hpp>
#include <fmt/format.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/controls/theme.h"
#include "app/panels/entities.h"
#include "app/panels/entities_controller.h"
#include "app/panels/entity_list_view.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "background/context/context.h"
#include "background/context/tls_provider.h"
#include "bench/support/main_thread_figures.h"
#include "server_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench_support::pump_until;
using Seconds = std::chrono::duration<double>;

constexpr const char* usage =
    "usage: work_window_bench [--pods N] [--namespaces M] [--runs R]\n"
    "  N pods (default 50000, at most 100000) in M namespaces (default 10), R rounds (default 3).\n";

const entity::EntityType PODS = entity::EntityType::PodListWithMetrics{};

struct Flags {
  int pods = 50'000;
  int namespaces = 10;
  int runs = 3;
};

std::optional<Flags> parse_flags(int argc, char** argv) {
  Flags flags;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    char* end = nullptr;
    const long value = std::strtol(argv[i + 1], &end, 10);
    if (end == argv[i + 1] || *end != '\0' || value < 1) return std::nullopt;
    if (arg == "--pods" && value <= 100'000) {
      flags.pods = static_cast<int>(value);
    } else if (arg == "--namespaces" && value <= 1'000) {
      flags.namespaces = static_cast<int>(value);
    } else if (arg == "--runs" && value <= 50) {
      flags.runs = static_cast<int>(value);
    } else {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0) return std::nullopt;
  return flags;
}

// The Qt main thread that also counts the worker's trips to it.
class CountingMainThread final : public common::MainThread {
 public:
  bool is_main() const override { return qt_.is_main(); }
  void post(std::function<void()> closure) override {
    hops.fetch_add(1, std::memory_order_relaxed);
    qt_.post(std::move(closure));
  }
  std::atomic<long> hops{0};

 private:
  app::QtMainThread qt_;
};

std::shared_ptr<watcher::Background> backend(const context::Context& context, const std::vector<std::string>& namespaces) {
  auto created = watcher::Background::create(context);
  if (!created) {
    std::fprintf(stderr, "Background::create failed\n");
    std::exit(1);
  }
  auto background = std::move(*created);
  background->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
      [](const boost::uuids::uuid&, const watcher::TaskResult&) {}));
  background->set_default_namespaces(PODS, namespaces);
  return background;
}

// From take_row_set until every namespace's listing is done, counted on the worker.
std::optional<double> backend_ready(const context::Context& context, const std::vector<std::string>& namespaces,
                                    int pods) {
  auto background = backend(context, namespaces);
  auto done = std::make_shared<std::atomic<int>>(0);
  const auto start = Clock::now();
  auto rows = background->take_row_set(PODS);
  rows.add_handler({std::make_shared<const std::function<void(const watcher::HandleEvent&, const watcher::RowChange&)>>(
                        [done](const watcher::HandleEvent& event, const watcher::RowChange&) {
                          // The metrics listings of the same rows end on their own.
                          const auto* end = std::get_if<watcher::HandleEvent::InitDone>(&event.value);
                          if (end != nullptr && end->entity_type == PODS) done->fetch_add(1);
                        }),
                    boost::uuids::random_generator()()});
  const int expected = static_cast<int>(namespaces.size());
  if (!pump_until([&] { return done->load() >= expected; }, std::chrono::seconds(120))) return std::nullopt;
  const double seconds = Seconds(Clock::now() - start).count();
  if (rows.lock_rows()->size() != static_cast<std::size_t>(pods)) return std::nullopt;
  return seconds;
}

struct UiFigures {
  double painted_seconds = 0;
  double longest_stall_ms = 0;
  long hops = 0;
};

// From the click on Pods until the table holds every row and has painted since.
std::optional<UiFigures> table_painted(const context::Context& context, const std::vector<std::string>& namespaces,
                                       int pods, CountingMainThread& main_thread) {
  auto background = backend(context, namespaces);
  auto window = std::make_unique<panels::EntitiesController>(controls::style::Style::dark(), context, background,
                                                             nullptr, nullptr);
  window->resize(1100, 800);
  window->show();
  pump_until([] { return false; }, std::chrono::seconds(0));

  // A heartbeat every 2 ms: the widest gap between beats is the longest time the event loop
  // could not run.
  QElapsedTimer beat_clock;
  qint64 last_beat = 0;
  qint64 widest = 0;
  QTimer heartbeat;
  heartbeat.setInterval(2);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const qint64 now = beat_clock.nsecsElapsed();
    widest = std::max(widest, now - last_beat);
    last_beat = now;
  });

  const long hops_before = main_thread.hops.load();
  beat_clock.start();
  heartbeat.start();
  const auto start = Clock::now();
  window->current_panel()->show_entity(PODS);
  last_beat = beat_clock.nsecsElapsed();
  widest = std::max<qint64>(widest, last_beat);

  auto* view = dynamic_cast<panels::EntityListView*>(window->current_panel()->shown_entity()->view.data());
  controls::table::Table* table = view->table();
  const bool filled = pump_until([&] { return table->table_model().rowCount() >= pods; }, std::chrono::seconds(120));
  if (!filled) return std::nullopt;
  table->viewport()->repaint();
  UiFigures figures;
  figures.painted_seconds = Seconds(Clock::now() - start).count();
  heartbeat.stop();
  figures.longest_stall_ms = static_cast<double>(widest) / 1e6;
  figures.hops = main_thread.hops.load() - hops_before;
  window.reset();
  background.reset();
  return figures;
}

using bench_support::median;

}  // namespace

int main(int argc, char** argv) {
  const auto flags = parse_flags(argc, argv);
  if (!flags) {
    std::fputs(usage, stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  end_to_end::ServerProcess server(flags->pods, flags->namespaces);
  context::check();
  QApplication application(argc, argv);
  controls::theme::apply(application, controls::style::Style::dark());
  auto main_thread = std::make_shared<CountingMainThread>();
  common::install_main_thread(main_thread);

  std::optional<context::Context> context;
  for (auto& candidate : context::list_contexts({server.kubeconfig_path()}).contexts) {
    if (candidate.name == "tirzo-test-cert") context = candidate;
  }
  if (!context) {
    std::fprintf(stderr, "no context tirzo-test-cert in %s\n", server.kubeconfig_path().c_str());
    return 1;
  }
  std::vector<std::string> namespaces;
  for (int i = 0; i < flags->namespaces; ++i) namespaces.push_back(fmt::format("bench-{}", i));

  std::vector<double> backend_seconds;
  std::vector<double> painted_seconds;
  std::vector<double> stalls;
  std::vector<double> hops;
  for (int run = 0; run < flags->runs; ++run) {
    const auto ready = backend_ready(*context, namespaces, flags->pods);
    const auto ui = table_painted(*context, namespaces, flags->pods, *main_thread);
    if (!ready || !ui) {
      std::fprintf(stderr, "the pods did not all arrive within two minutes\n");
      return 1;
    }
    backend_seconds.push_back(*ready);
    painted_seconds.push_back(ui->painted_seconds);
    stalls.push_back(ui->longest_stall_ms);
    hops.push_back(static_cast<double>(ui->hops));
  }
  const double backend = median(backend_seconds);
  const double painted = median(painted_seconds);
  std::printf("%s\n", fmt::format("pods={} namespaces={} runs={} backend_ready_s={:.3f} table_painted_s={:.3f} "
                                  "ratio={:.2f} longest_stall_ms={:.1f} hops={:.0f}",
                                  flags->pods, flags->namespaces, flags->runs, backend, painted, painted / backend,
                                  median(stalls), median(hops))
                          .c_str());
  return 0;
}
