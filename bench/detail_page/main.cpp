// Detail tabs of large objects on a real display (the xcb platform; run under an X server): a
// ConfigMap holding one 1 MiB value of 15,000 lines (a dashboard as kept in ConfigMaps), the
// same value minified into one line, and a ConfigMap with 20,000 labels and 2,000
// annotations. Each is opened in a detail tab against the test API server through a real
// backend, as the program opens it: the main thread's CPU time from the tab's creation until
// its detail page has painted (wall time beside it), the resident memory the process gained;
// then, on the open page, the main thread's CPU time of a scroll to the middle and to the end
// (of the page and of every view in it that scrolls), of a change of the window's width there
// (median of eight, between two widths) and of one to a width not seen before, of a scroll from
// the top through every view that scrolls inside the page, a page at a time, at another new
// width (the total, and the slowest page), and of an update of the object that changes it; and,
// on the page opened again, of Ctrl+End in its largest view, the first look at the value's end.
// A step's time includes what it leaves for the event loop (a long line's pieces placed in
// slices); the longest the event loop waited during the scrolls and width changes is given
// too, and during Ctrl+End apart. Prints one key=value line per object.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"

#include <fmt/format.h>

#include <QApplication>
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api_server/api_server.h"
#include "app/controls/style.h"
#include "app/controls/theme.h"
#include "app/panels/entity/entity_view.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "bench/support/main_thread_figures.h"
#include "bench/support/process_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::Heartbeat;
using bench_support::median;
using bench_support::pump_until;
using bench_support::rss_kib;
using bench_support::run_until_idle;
using bench_support::settle;
using bench_support::thread_cpu_ms;

// How long the tab may take to open or to show an update.
constexpr std::chrono::seconds WAIT_LIMIT{60};

std::string config_map(const std::string& name, const std::string& metadata_extra, const std::string& data) {
  return fmt::format(R"({{"apiVersion":"v1","kind":"ConfigMap","metadata":{{"name":"{}","namespace":"default"{}}},"data":{{{}}}}})",
                     name, metadata_extra, data);
}

// About 1 MiB of dashboard JSON in 15,000 lines; `revision` changes one line.
std::string dashboard(int revision) {
  std::string text;
  for (int line = 0; line < 15'000; ++line) {
    const int depth = 2 + line % 5;
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    switch (line % 4) {
      case 0:
        text += fmt::format(R"x({}"expr": "sum(rate(http_requests_total{{job=\"api-{}\",code=~\"5..\"}}[5m])) by (instance)",)x",
                            indent, line);
        break;
      case 1:
        text += fmt::format(R"({}"legendFormat": "{{{{instance}}}} panel {} revision {}",)", indent, line,
                            line == 7'501 ? revision : 0);
        break;
      case 2:
        text += fmt::format(R"({}"gridPos": {{ "h": 8, "w": 12, "x": {}, "y": {} }},)", indent, line % 24, line);
        break;
      default:
        text += fmt::format(R"({}"title": "Requests by status code, panel {} of the service overview",)", indent, line);
        break;
    }
    text += '\n';
  }
  return text;
}

// The text as a JSON string's contents.
std::string json_escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

std::string big_value(int revision) {
  return config_map("dashboards", "", fmt::format(R"("dashboard.json":"{}")", json_escaped(dashboard(revision))));
}

// The same dashboard minified: one line of about 1 MiB.
std::string one_line_value(int revision) {
  std::string text = dashboard(revision);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return config_map("minified", "", fmt::format(R"("dashboard.json":"{}")", json_escaped(text)));
}

std::string many_labels(int revision) {
  std::string labels, annotations;
  for (int i = 0; i < 20'000; ++i) {
    labels += fmt::format(R"({}"team.example.com/label-{:05}":"value-{:05}-{}")", i > 0 ? "," : "", i, i, revision);
  }
  for (int i = 0; i < 2'000; ++i) {
    annotations += fmt::format(R"({}"notes.example.com/annotation-{:04}":"an annotation of a few words, number {}")",
                               i > 0 ? "," : "", i, i);
  }
  return config_map("labelled", fmt::format(R"(,"labels":{{{}}},"annotations":{{{}}})", labels, annotations), "");
}

struct Figures {
  double open_cpu_ms = 0;
  double open_wall_ms = 0;
  double rss_growth_mib = 0;
  double scroll_middle_ms = 0;
  double scroll_end_ms = 0;
  double resize_ms = 0;
  double resize_new_ms = 0;
  double through_ms = 0;
  double through_page_max_ms = 0;
  double stall_ms = 0;
  double update_ms = 0;
  double ctrl_end_ms = 0;
  double ctrl_end_wait_ms = 0;
};

std::string resource_version(const panels::entity::EntityView& view) {
  if (!view.object()) return {};
  return std::string(view.object()->metadata().value()["resourceVersion"].string_or(""));
}

// The main thread's CPU time of one step, its paint included, and of what it left for the event
// loop.
template <typename Step>
double timed(Step&& step) {
  const double start = thread_cpu_ms();
  step();
  run_until_idle();
  return thread_cpu_ms() - start;
}

// A window showing the object's detail tab as the program opens it.
struct Tab {
  QWidget window;
  panels::entity::EntityView* view = nullptr;

  Tab(const std::shared_ptr<watcher::Background>& background, const std::string& name,
      const controls::style::Style& style, Figures& figures) {
    window.resize(1400, 900);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    settle();

    const long rss_before = rss_kib();
    const auto wall_start = Clock::now();
    const double cpu_start = thread_cpu_ms();
    view = new panels::entity::EntityView(
        {entity::EntityType::ConfigMap{"", name, "default"}, background, [](const watcher::TaskResult&) {}, nullptr,
         panels::entity::EntityViewState::Detail, style});
    layout->addWidget(view);
    if (!pump_until([&] { return view->state() == panels::entity::EntityViewState::Detail; }, WAIT_LIMIT)) {
      fmt::print(stderr, "{}: the detail page did not open\n", name);
      std::exit(1);
    }
    settle();
    window.repaint();
    figures.open_cpu_ms = thread_cpu_ms() - cpu_start;
    figures.open_wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - wall_start).count();
    figures.rss_growth_mib = static_cast<double>(rss_kib() - rss_before) / 1024.0;
  }
  ~Tab() { view->stop(); }
  Tab(const Tab&) = delete;
  Tab& operator=(const Tab&) = delete;
};

// Ctrl+End in the page's largest text view, freshly opened: nothing of its end is laid out yet.
void ctrl_end(const std::shared_ptr<watcher::Background>& background, const std::string& name,
              const controls::style::Style& style, Figures& figures) {
  Figures opened;
  Tab tab(background, name, style, opened);
  QPlainTextEdit* largest = nullptr;
  for (auto* text : tab.view->page()->findChildren<QPlainTextEdit*>()) {
    if (!largest || text->document()->characterCount() > largest->document()->characterCount()) largest = text;
  }
  if (!largest) return;
  largest->setFocus(Qt::TabFocusReason);
  run_until_idle();
  Heartbeat heartbeat;
  heartbeat.reset();
  figures.ctrl_end_ms = timed([&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(largest, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(largest, &release);
    tab.window.repaint();
  });
  figures.ctrl_end_wait_ms = heartbeat.widest_ms();
}

Figures open_tab(const std::shared_ptr<watcher::Background>& background, test_api::ApiServer& server,
                 const std::string& name, const std::string& update, const controls::style::Style& style) {
  Figures figures;
  Tab tab(background, name, style, figures);
  QWidget& window = tab.window;
  panels::entity::EntityView* view = tab.view;

  // The page and every view in it that scrolls (a long value scrolls inside its view).
  const auto scroll_to = [&](double fraction) {
    for (auto* area : view->page()->findChildren<QAbstractScrollArea*>()) {
      QScrollBar& bar = *area->verticalScrollBar();
      bar.setValue(static_cast<int>(bar.maximum() * fraction));
    }
    if (auto* page = qobject_cast<QAbstractScrollArea*>(view->page())) {
      page->verticalScrollBar()->setValue(static_cast<int>(page->verticalScrollBar()->maximum() * fraction));
    }
    window.repaint();
  };
  Heartbeat heartbeat;
  heartbeat.reset();
  figures.scroll_middle_ms = timed([&] { scroll_to(0.5); });
  figures.scroll_end_ms = timed([&] { scroll_to(1.0); });
  std::vector<double> resizes;
  for (int i = 0; i < 8; ++i) {
    resizes.push_back(timed([&] {
      window.resize(i % 2 == 0 ? 1300 : 1400, 900);
      settle();
      window.repaint();
    }));
  }
  figures.resize_ms = median(resizes);
  figures.resize_new_ms = timed([&] {
    window.resize(1250, 900);
    settle();
    window.repaint();
  });

  // At a width the long line's pieces were not placed for: each is placed as it comes into sight.
  scroll_to(0);
  window.resize(1350, 900);
  run_until_idle();
  for (auto* area : view->page()->findChildren<QAbstractScrollArea*>()) {
    QScrollBar& bar = *area->verticalScrollBar();
    while (bar.value() < bar.maximum()) {
      const double page = timed([&] {
        bar.setValue(bar.value() + bar.pageStep());
        window.repaint();
      });
      figures.through_ms += page;
      figures.through_page_max_ms = std::max(figures.through_page_max_ms, page);
    }
  }
  figures.stall_ms = heartbeat.widest_ms();

  const std::string before = resource_version(*view);
  const double update_start = thread_cpu_ms();
  server.upsert(update);
  if (!pump_until([&] { return resource_version(*view) != before; }, WAIT_LIMIT)) {
    fmt::print(stderr, "{}: the update did not arrive\n", name);
    std::exit(1);
  }
  settle();
  window.repaint();
  run_until_idle();
  figures.update_ms = thread_cpu_ms() - update_start;
  return figures;
}

void print(const char* what, const Figures& f) {
  fmt::print("{} open_main_thread_ms={:.0f} open_wall_ms={:.0f} rss_growth_mib={:.1f} scroll_middle_ms={:.1f} "
             "scroll_end_ms={:.1f} resize_ms_median={:.1f} resize_new_width_ms={:.1f} scroll_through_ms={:.0f} "
             "scroll_through_page_max_ms={:.1f} longest_wait_ms={:.1f} update_ms={:.0f} ctrl_end_ms={:.0f} "
             "ctrl_end_longest_wait_ms={:.1f}\n",
             what, f.open_cpu_ms, f.open_wall_ms, f.rss_growth_mib, f.scroll_middle_ms, f.scroll_end_ms, f.resize_ms,
             f.resize_new_ms, f.through_ms, f.through_page_max_ms, f.stall_ms, f.update_ms, f.ctrl_end_ms,
             f.ctrl_end_wait_ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    fmt::print(stderr, "needs an X server: run it under xvfb-run -a\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  const auto style = controls::style::Style::dark();
  controls::theme::apply(application, style);
  common::install_main_thread(std::make_shared<app::QtMainThread>());

  auto server = test_api::ApiServer::start();
  server->upsert(big_value(0));
  server->upsert(one_line_value(0));
  server->upsert(many_labels(0));
  auto created = watcher::Background::create(
      context::Context{"tirzo-test-cert", "tirzo-test", "tirzo-test-cert", server->kubeconfig_path().string()});
  if (!created) {
    fmt::print(stderr, "error={}\n", created.error().debug_text());
    return 1;
  }
  std::shared_ptr<watcher::Background> background = std::move(*created);
  background->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
      [](const boost::uuids::uuid&, const watcher::TaskResult&) {}));

  fmt::print("value_bytes={} value_lines=15000\n", dashboard(0).size());
  struct Object {
    const char* what;
    std::string name;
    std::string update;
  };
  const Object objects[] = {{"value_1mib_15000_lines", "dashboards", big_value(1)},
                            {"value_1mib_one_line", "minified", one_line_value(1)},
                            {"labels_20000_annotations_2000", "labelled", many_labels(1)}};
  for (const Object& object : objects) {
    Figures figures = open_tab(background, *server, object.name, object.update, style);
    // Opened again, as the update left it.
    ctrl_end(background, object.name, style, figures);
    print(object.what, figures);
  }
  background.reset();
  return 0;
}
