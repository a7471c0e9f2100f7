// Where a list's find field tells assistive tools its characters are, offscreen: one
// characterRect, and a range of 100 or 2,000 characters asked as AT-SPI's GetRangeExtents asks it
// (one characterRect per character), for field texts of 50, 5,000 and 32,000 characters (Qt keeps
// up to 32,767), the field scrolled to its end as after a paste; the text of words of one
// direction, or of both (whose characters are placed from their glyph runs on the whole line).
// Each is timed with the text unchanged since the last question and right after an edit (the
// first questions about a text).

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>

#include "app/controls/accessible/line_edit.h"
#include "app/controls/find_field.h"
#include "app/controls/style.h"
#include "app/controls/theme.h"

namespace {

QString field_text(int length, bool both_directions) {
  const QString words = both_directions ? QString::fromUtf8("web-01 שלום payment-api مرحبا 42 ")
                                        : QStringLiteral("web-01 payment-api cert-manager ");
  QString text;
  text.reserve(length + words.size());
  while (text.size() < length) text += words;
  text.truncate(length);
  return text;
}

// A find field as a list shows it, holding `length` characters, painted once scrolled to its end.
class Field {
 public:
  Field(int length, bool both_directions) : field_(nullptr) {
    field_.resize(300, 28);
    field_.show();
    field_.setText(field_text(length, both_directions));
    field_.end(false);
    field_.grab();
    text_ = QAccessible::queryAccessibleInterface(&field_)->textInterface();
  }

  QAccessibleTextInterface& text() { return *text_; }
  controls::find_field::FindField& widget() { return field_; }

 private:
  controls::find_field::FindField field_;
  QAccessibleTextInterface* text_ = nullptr;
};

void register_ranges(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"text", "range", "both_directions"})->Unit(benchmark::kMillisecond);
  for (const int both_directions : {0, 1}) {
    for (const int length : {50, 5'000, 32'000}) {
      for (const int range : {1, 100, 2'000}) {
        if (range <= length) bench->Args({length, range, both_directions});
      }
    }
  }
}

// The last `range` characters of the text, one characterRect each.
void ask_range(benchmark::State& state, Field& field) {
  const auto length = static_cast<int>(state.range(0));
  for (int offset = length - static_cast<int>(state.range(1)); offset < length; ++offset) {
    benchmark::DoNotOptimize(field.text().characterRect(offset));
  }
}

void per_character(benchmark::State& state) {
  // Seconds per character.
  state.counters["per_character"] = benchmark::Counter(static_cast<double>(state.range(1)),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

// The same range asked again and again, the text unchanged.
void CharacterRects(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), state.range(2) != 0);
  for (auto _ : state) ask_range(state, field);
  per_character(state);
}
BENCHMARK(CharacterRects)->Apply(register_ranges);

// The range asked once after each edit (the edit itself is not timed): the first questions about
// a new text.
void AfterEdit(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), state.range(2) != 0);
  QString text = field.widget().text();
  for (auto _ : state) {
    state.PauseTiming();
    text[0] = text[0] == QLatin1Char('w') ? QLatin1Char('W') : QLatin1Char('w');
    field.widget().setText(text);
    field.widget().grab();
    state.ResumeTiming();
    ask_range(state, field);
  }
  per_character(state);
}
BENCHMARK(AfterEdit)->Apply(register_ranges);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  controls::theme::apply(application, controls::style::Style::dark());
  controls::accessible::line_edit::install();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
