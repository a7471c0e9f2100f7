// The live table at 50,000 pods: one update, one insert and one delete through a row set, an initial
// listing with its InitDone, a change of the sort column and a name filter. Rows are pod-like (eleven
// cells, built on every push as the real row builders do), sorted by name.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column_sets.h"
#include "background/row_set/row_set.h"
#include "background/row_set/row_traits.h"

namespace {

using entity::EntityType;
using row_set::CellView;
using row_set::RowChange;

struct BenchPod {
  std::string uid;
  std::string name;
  std::string namespace_;
  std::string node;
  std::string pod_ip;
  std::int32_t restart = 0;
  std::int64_t created = 0;  // seconds since the epoch
  std::string status;

  bool operator==(const BenchPod&) const = default;
};

}  // namespace

template <>
struct row_set::RowTraits<BenchPod> {
  static RowUid uid(const BenchPod& pod) { return RowUid::of_text(pod.uid); }
  static ObjectKey key(const BenchPod& pod) { return {pod.name, pod.namespace_}; }
  static bool equal(const BenchPod& a, const BenchPod& b) { return a == b; }
  static MetricsRole metrics_role(const BenchPod&) { return MetricsRole::None; }
  static bool has_metrics(const BenchPod&) { return false; }
  using KeptMetrics = BenchPod;
  static BenchPod keep_metrics(const BenchPod& pod, const EntityType&) { return pod; }
  static BenchPod with_metrics(BenchPod pod, const BenchPod*) { return pod; }
  static BasicRowData<BenchPod> row(const BenchPod& pod) {
    const EntityType target = EntityType::PodWithMetric{pod.uid, pod.name, pod.namespace_};
    BasicRowData<BenchPod> row{pod, RowMeta{pod.name, pod.uid, pod.namespace_, target}, {}};
    row.cells.reserve(11);
    row.cells.emplace_back(CellView::TitleLink{pod.name, target});
    row.cells.emplace_back(CellView::TitleLink{pod.namespace_, EntityType::Namespace{pod.namespace_}});
    row.cells.emplace_back(CellView::Title{"-"});
    row.cells.emplace_back(CellView::Title{"-"});
    row.cells.emplace_back(
        CellView::Containers{{row_set::cell_view::Container{"app", State::running(), {}, true}}});
    row.cells.emplace_back(CellView::Title{std::to_string(pod.restart)});
    row.cells.emplace_back(CellView::Title{"-"});
    row.cells.emplace_back(CellView::TitleLink{
        pod.node, EntityType::NodeWithMetric{"00000000-0000-0000-0000-000000000000", pod.node}});
    row.cells.emplace_back(CellView::Title{pod.pod_ip});
    row.cells.emplace_back(CellView::Age{CellView::Time{std::chrono::seconds{pod.created}}});
    row.cells.emplace_back(CellView::State{State::from(pod.status)});
    return row;
  }
};

namespace {

using PodRowSet = row_set::BasicRowSet<BenchPod>;
using Event = PodRowSet::HandleEvent;

constexpr std::size_t TABLE_SIZE = 50'000;

class PodMaker {
 public:
  BenchPod next() {
    static constexpr char LETTERS[] = "bcdfghjklmnpqrstvwxz2456789";
    std::string suffix;
    for (int i = 0; i < 5; ++i) suffix.push_back(LETTERS[random_() % 27]);
    const auto n = count_++;
    return BenchPod{"uid-" + std::to_string(n),
                    APPS[random_() % 6] + "-" + std::to_string(random_() % 100000) + "-" + suffix,
                    "namespace-" + std::to_string(random_() % 40),
                    "node-" + std::to_string(random_() % 200),
                    "10.0." + std::to_string(n / 250 % 250) + "." + std::to_string(n % 250),
                    static_cast<std::int32_t>(random_() % 4),
                    1'700'000'000 + static_cast<std::int64_t>(random_() % 10'000'000),
                    "Running"};
  }

 private:
  static inline const std::string APPS[] = {"api", "web", "worker", "cache", "db", "ingest"};
  std::mt19937 random_{42};
  std::uint64_t count_ = 0;
};

PodRowSet::Handler quiet_handler() {
  auto callback = std::make_shared<const std::function<void(const Event&, const RowChange&)>>(
      [](const Event&, const RowChange& change) { benchmark::DoNotOptimize(change); });
  return {callback, boost::uuids::uuid{}};
}

// A row set holding a sorted table of 50,000 pods, listed as a watch lists them.
struct Table {
  PodRowSet rows{EntityType::PodListWithMetrics{}};
  std::vector<BenchPod> pods;
  PodMaker maker;

  Table() {
    rows.add_handler(quiet_handler());
    for (std::size_t i = 0; i < TABLE_SIZE; ++i) {
      pods.push_back(maker.next());
      rows.handle(Event::InitApply{pods.back()});
    }
    rows.handle(Event::InitDone{EntityType::PodListWithMetrics{}});
  }
};

void ApplyUpdate(benchmark::State& state) {
  Table table;
  std::size_t i = 0;
  for (auto _ : state) {
    auto& pod = table.pods[(i++ * 7919) % TABLE_SIZE];
    ++pod.restart;
    table.rows.handle(Event::Apply{pod});
  }
}
BENCHMARK(ApplyUpdate)->Unit(benchmark::kMicrosecond);

void ApplyInsert(benchmark::State& state) {
  Table table;
  std::vector<BenchPod> added;
  for (std::int64_t i = 0; i < state.max_iterations; ++i) added.push_back(table.maker.next());
  std::size_t i = 0;
  for (auto _ : state) table.rows.handle(Event::Apply{std::move(added[i++])});
}
BENCHMARK(ApplyInsert)->Unit(benchmark::kMicrosecond)->Iterations(20'000);

void Delete(benchmark::State& state) {
  Table table;
  std::size_t i = 0;
  for (auto _ : state) table.rows.handle(Event::Delete{table.pods[(i++ * 7919) % TABLE_SIZE]});
}
BENCHMARK(Delete)->Unit(benchmark::kMicrosecond)->Iterations(20'000);

void InitialListing(benchmark::State& state) {
  PodMaker maker;
  std::vector<BenchPod> pods;
  for (std::size_t i = 0; i < TABLE_SIZE; ++i) pods.push_back(maker.next());
  for (auto _ : state) {
    state.PauseTiming();
    auto listing = pods;
    PodRowSet rows{EntityType::PodListWithMetrics{}};
    rows.add_handler(quiet_handler());
    state.ResumeTiming();
    for (auto& pod : listing) rows.handle(Event::InitApply{std::move(pod)});
    rows.handle(Event::InitDone{EntityType::PodListWithMetrics{}});
  }
}
BENCHMARK(InitialListing)->Unit(benchmark::kMillisecond);

void ChangeSortColumn(benchmark::State& state) {
  Table table;
  static const char* columns[] = {"age", "name", "node", "namespace"};
  std::size_t i = 0;
  for (auto _ : state) {
    table.rows.lock_rows()->sort_by(columns[i % 4], i % 3 != 0);
    ++i;
  }
}
BENCHMARK(ChangeSortColumn)->Unit(benchmark::kMillisecond);

void SetNameFilter(benchmark::State& state) {
  Table table;
  static const char* filters[] = {"api", "web-1", "x", "-9"};
  std::size_t i = 0;
  for (auto _ : state) table.rows.lock_rows()->filter(filters[i++ % 4]);
}
BENCHMARK(SetNameFilter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
