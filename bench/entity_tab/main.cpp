// The pages of a detail tab, offscreen: a 5,000-line YAML document shown coloured on the YAML page
// (to its first paint) and the cost of one keystroke in it (the colouring of the whole text
// included); then a pod that logs 1,000 lines a second for 30 s into an open Logs page, through
// the test API server and a real backend: the main thread's share of one core, and the memory the
// process holds once the page keeps its bound of lines, then the share again with a screen
// reader's client active; a Logs page fed 16 KiB lines past its
// bound of bytes (its resident and peak memory, less the test server's own copy of the lines); an
// events table showing an event whose message is 1 MiB with 20,000 line breaks (built, shown and
// painted, then one repaint); the detail pages of a ConfigMap of 50,000 keys and of a pod of 1,000
// containers (wall time to open and to reload, widgets built). Prints two key=value lines; times
// are thread CPU time of the main thread unless named wall.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"

#include <fmt/format.h>
#include <time.h>

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTextCursor>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "api_server/api_server.h"
#include "app/controls/accessible/install.h"
#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/controls/theme.h"
#include "app/elements/common/reloader.h"
#include "app/elements/detail/to_detail.h"
#include "app/panels/entity/logs_view.h"
#include "app/panels/entity/source_view.h"
#include "app/panels/entity/yaml_editor.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "bench/support/main_thread_figures.h"
#include "bench/support/process_memory.h"
#include "kube/object.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::median;
using bench_support::rss_kib;
using bench_support::settle;
using bench_support::status_kib;
using bench_support::thread_cpu_ms;

// The peak resident memory counts from here on.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// An event of pod "web" whose message is about 1 MiB in 20,000 lines.
entity::Entity huge_event() {
  std::string message;
  for (int line = 0; message.size() < (1u << 20); ++line) {
    message += fmt::format("line {:05} of a message that goes on and on\\n", line);
  }
  const auto object = kube::Object::parse(fmt::format(
      R"({{"apiVersion":"v1","kind":"Event","metadata":{{"name":"huge","namespace":"default","uid":"00000000-0000-4000-8000-000000000001"}},)"
      R"("involvedObject":{{"kind":"Pod","name":"web","namespace":"default"}},"reason":"BackOff","message":"{}",)"
      R"("type":"Warning","count":1,"lastTimestamp":"2026-01-01T00:00:00Z"}})",
      message));
  return std::move(*entity::EntityType(entity::EntityType::Event{"Pod", "web", "default"}).convert(object->value()));
}

// A Deployment-like document of about 5,000 lines.
QString big_yaml() {
  QString text = QStringLiteral("apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: web\n  labels:\n");
  for (int i = 0; text.count(QLatin1Char('\n')) < 5000; ++i) {
    text += QStringLiteral("    label-%1: \"value %1\"\n    enabled-%1: true\n    count-%1: %1\n").arg(i);
  }
  return text;
}

// A pod scheduled to a node: the API server serves no log of a pod without one, as kube-apiserver.
std::string pod_json(const std::string& name = "chatty") {
  return R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":")" + name + R"(","namespace":"default"},)"
         R"("spec":{"nodeName":"node-1","containers":[{"name":"app","image":"x"}]},)"
         R"("status":{"phase":"Running","containerStatuses":[{"name":"app","ready":true,"restartCount":0,"image":"x",)"
         R"("state":{"running":{"startedAt":"2026-12-14T08:00:00Z"}}}]}})";
}

// A detail page as a detail tab shows it: built, given its first copy, laid out and painted;
// then given one more copy. Wall times (the main thread does all of it) and the widgets built.
struct PageFigures {
  double open_ms = 0;
  double reload_ms = 0;
  long long widgets = 0;
};

PageFigures detail_page(const entity::EntityType& type, const entity::Entity& copy,
                        const controls::style::Style& style) {
  const auto wall_ms = [](Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
  };
  QScrollArea scroll;
  scroll.setWidgetResizable(true);
  scroll.resize(1000, 700);
  scroll.show();
  settle();
  PageFigures figures;
  const auto start = Clock::now();
  auto* page = new QWidget;
  auto* stack = new QVBoxLayout(page);
  const auto elements = elements::detail::ToDetail::to_detail(type, type.extract_id()->name, style, {}, nullptr);
  for (const auto& element : elements) stack->addWidget(element.view());
  scroll.setWidget(page);
  elements::common::reloader::reload_all(elements, copy);
  settle();
  scroll.viewport()->repaint();
  figures.open_ms = wall_ms(start);
  const auto again = Clock::now();
  elements::common::reloader::reload_all(elements, copy);
  settle();
  scroll.viewport()->repaint();
  figures.reload_ms = wall_ms(again);
  figures.widgets = page->findChildren<QWidget*>().size();
  elements::common::reloader::stop_all(elements);
  return figures;
}

// A pod that logs 1,000 lines a second into an open Logs page already holding its bound of
// lines, for 30 s: the main thread's share of one core, and the resident memory at the end.
// With `screen_reader`, the accessibility bridge is on and the text's interface built, as when a
// screen reader's client is running.
struct AtBound {
  double main_thread_percent = 0;
  long rss_kib = 0;
};

AtBound logs_at_bound(test_api::ApiServer& server, const std::shared_ptr<watcher::Background>& background,
                      const controls::style::Style& style, const std::string& pod, bool screen_reader) {
  AtBound figures;
  QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
  if (screen_reader && bridge != nullptr) {
    controls::accessible::install();
    bridge->setActive(true);
  }
  {
    panels::entity::LogsView page(style, {pod, "default", {"app"}}, background);
    page.resize(1000, 700);
    page.show();
    if (screen_reader) QAccessible::queryAccessibleInterface(&page.text_view());
    settle();
    // The stream is open once the page shows a line; then fill it to its bound and measure the
    // steady rate.
    server.append_log("default", pod, "app", "start");
    const auto open_deadline = Clock::now() + std::chrono::seconds(20);
    while (page.text_view().document()->isEmpty() && Clock::now() < open_deadline) settle();
    for (int i = 0; i < static_cast<int>(panels::entity::LogsView::MAX_LINES) + 1000; ++i) {
      server.append_log("default", pod, "app", fmt::format("fill {} level=info msg=\"request handled\" path=/api/v1/items", i));
      if (i % 5000 == 0) settle();
    }
    const auto fill_deadline = Clock::now() + std::chrono::seconds(60);
    while (page.text_view().document()->blockCount() < static_cast<int>(panels::entity::LogsView::MAX_LINES) && Clock::now() < fill_deadline) {
      settle();
    }
    std::atomic<bool> running = true;
    std::thread writer([&] {
      auto next = Clock::now();
      for (int i = 0; running; ++i) {
        server.append_log("default", pod, "app", fmt::format("line {} level=info msg=\"request handled\" path=/api/v1/items", i));
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
      }
    });
    const auto wall_start = Clock::now();
    const double cpu_start = thread_cpu_ms();
    QEventLoop loop;
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - wall_start).count();
    figures.main_thread_percent = (thread_cpu_ms() - cpu_start) / wall_ms * 100;
    running = false;
    writer.join();
    figures.rss_kib = rss_kib();
  }
  if (screen_reader && bridge != nullptr) bridge->setActive(false);
  return figures;
}

kube::Object parsed(const std::string& json) { return *kube::Object::parse(json); }

// A ConfigMap of 50,000 keys (about 1 MB of JSON, as any API server accepts).
entity::Entity many_keys_config_map() {
  std::string json = R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"big","namespace":"default"},"data":{)";
  for (int i = 0; i < 50'000; ++i) json += fmt::format(R"({}"key-{:05}":"")", i > 0 ? "," : "", i);
  return entity::Entity::ConfigMap{parsed(json + "}}")};
}

// A running pod of 1,000 containers, each with its status.
entity::Entity many_containers_pod() {
  std::string containers, statuses;
  for (int i = 0; i < 1'000; ++i) {
    const char* comma = i > 0 ? "," : "";
    containers += fmt::format(R"({}{{"name":"c{:04}","image":"registry.example/app:{}","ports":[{{"containerPort":{}}}]}})",
                              comma, i, i, 8000 + i);
    statuses += fmt::format(R"({}{{"name":"c{:04}","ready":true,"restartCount":0,"state":{{"running":{{}}}}}})", comma, i);
  }
  return entity::Entity::PodWithMetric{
      parsed(fmt::format(R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"wide","namespace":"default"}},)"
                         R"("spec":{{"containers":[{}]}},"status":{{"phase":"Running","containerStatuses":[{}]}}}})",
                         containers, statuses)),
      std::nullopt};
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform warns on every size-hint change of a top-level window.
  qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  QApplication application(argc, argv);
  const auto style = controls::style::Style::dark();
  controls::theme::apply(application, style);
  common::install_main_thread(std::make_shared<app::QtMainThread>());

  // YAML page.
  const QString yaml = big_yaml();
  double shown = 0;
  std::vector<double> keystrokes;
  {
    panels::entity::SourceView page(style);
    page.resize(1000, 700);
    page.show();
    settle();
    const double start = thread_cpu_ms();
    page.editor().set_loaded_text(yaml);
    page.editor().viewport()->repaint();
    shown = thread_cpu_ms() - start;
    QTextCursor cursor(page.editor().document()->findBlockByNumber(2500));
    for (int i = 0; i < 40; ++i) {
      const double before = thread_cpu_ms();
      cursor.insertText(QStringLiteral("x"));
      page.editor().viewport()->repaint();
      keystrokes.push_back(thread_cpu_ms() - before);
    }
  }

  // Detail pages of hostile objects.
  const auto keys = detail_page(entity::EntityType::ConfigMap{"", "big", "default"}, many_keys_config_map(), style);
  const auto containers =
      detail_page(entity::EntityType::PodWithMetric{"", "wide", "default"}, many_containers_pod(), style);

  // Logs page.
  auto server = test_api::ApiServer::start();
  server->upsert(pod_json());
  auto created = watcher::Background::create(
      context::Context{"tirzo-test-cert", "tirzo-test", "tirzo-test-cert", server->kubeconfig_path().string()});
  if (!created) {
    fmt::print("error={}\n", created.error().debug_text());
    return 1;
  }
  std::shared_ptr<watcher::Background> background = std::move(*created);
  background->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
      [](const boost::uuids::uuid&, const watcher::TaskResult&) {}));
  const long rss_before = rss_kib();
  const auto at_bound = logs_at_bound(*server, background, style, "chatty", false);
  const double logs_share = at_bound.main_thread_percent;
  const long rss_at_bound = at_bound.rss_kib;
  // The same with a screen reader's client active: Qt then tells every change of the text.
  server->upsert(pod_json("read"));
  const double logs_read_share = logs_at_bound(*server, background, style, "read", true).main_thread_percent;

  // A Logs page fed 16 KiB lines far past its bound of bytes. The test server keeps the last
  // 5,000 lines of a container in this process too: measured first on a pod nobody follows.
  server->upsert(pod_json("long"));
  server->upsert(pod_json("unread"));
  const std::string long_line(16 * 1024 - 64, 'x');
  constexpr int LONG_LINES = 6000;
  const long before_server_copy = rss_kib();
  for (int i = 0; i < LONG_LINES; ++i) server->append_log("default", "unread", "app", long_line);
  const long server_copy_kib = rss_kib() - before_server_copy;
  long long_rss_kib = 0;
  long long_peak_kib = 0;
  std::size_t long_text_bytes = 0;
  int long_lines_kept = 0;
  {
    const long before = rss_kib();
    reset_peak();
    panels::entity::LogsView page(style, {"long", "default", {"app"}}, background);
    page.resize(1000, 700);
    page.show();
    settle();
    server->append_log("default", "long", "app", "start");
    const auto open_deadline = Clock::now() + std::chrono::seconds(20);
    while (page.text_view().document()->isEmpty() && Clock::now() < open_deadline) settle();
    for (int i = 0; i < LONG_LINES; ++i) {
      server->append_log("default", "long", "app", fmt::format("{} {}", i, long_line));
      if (i % 100 == 0) settle();
    }
    server->append_log("default", "long", "app", "last");
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (!page.text_view().document()->lastBlock().text().endsWith(QStringLiteral("last")) && Clock::now() < deadline) {
      settle();
    }
    long_peak_kib = status_kib("VmHWM:") - before - server_copy_kib;
    // The allocator hands pages of drained queues back after its decay time (10 s).
    QEventLoop loop;
    QTimer::singleShot(12'000, &loop, &QEventLoop::quit);
    loop.exec();
    long_rss_kib = rss_kib() - before - server_copy_kib;
    long_text_bytes = page.text_bytes();
    long_lines_kept = page.text_view().document()->blockCount();
  }
  background.reset();

  // Events table with a 1 MiB message.
  double event_first_paint_ms = 0;
  std::vector<double> event_repaints;
  {
    const entity::EntityType kind = entity::EntityType::Event{"Pod", "web", "default"};
    row_set::RowSet rows(kind);
    rows.handle(row_set::HandleEvent::InitStart{kind});
    rows.handle(row_set::HandleEvent::InitApply{huge_event()});
    rows.handle(row_set::HandleEvent::InitDone{kind});
    const double start = thread_cpu_ms();
    controls::table::Table table(style, rows);
    table.resize(1400, 700);
    table.show();
    settle();
    table.viewport()->repaint();
    event_first_paint_ms = thread_cpu_ms() - start;
    for (int i = 0; i < 20; ++i) {
      const double before = thread_cpu_ms();
      table.viewport()->repaint();
      event_repaints.push_back(thread_cpu_ms() - before);
    }
  }

  fmt::print("yaml_lines={} yaml_shown_ms={:.1f} yaml_keystroke_median_ms={:.2f} logs_main_thread_percent={:.1f} logs_with_screen_reader_percent={:.1f} "
             "logs_rss_growth_mib={:.1f} long_lines_kept={} long_text_mib={:.1f} long_rss_growth_mib={:.1f} "
             "long_peak_growth_mib={:.1f} server_copy_mib={:.1f} event_1mib_shown_ms={:.2f} "
             "event_1mib_repaint_ms_median={:.2f}\n",
             yaml.count(QLatin1Char('\n')), shown, median(keystrokes), logs_share, logs_read_share,
             static_cast<double>(rss_at_bound - rss_before) / 1024.0, long_lines_kept,
             static_cast<double>(long_text_bytes) / (1 << 20), static_cast<double>(long_rss_kib) / 1024.0,
             static_cast<double>(long_peak_kib) / 1024.0, static_cast<double>(server_copy_kib) / 1024.0,
             event_first_paint_ms, median(event_repaints));
  fmt::print("config_map_50000_keys_open_ms={:.0f} reload_ms={:.0f} widgets={} "
             "pod_1000_containers_open_ms={:.0f} reload_ms={:.0f} widgets={}\n",
             keys.open_ms, keys.reload_ms, keys.widgets, containers.open_ms, containers.reload_ms, containers.widgets);
  return 0;
}
