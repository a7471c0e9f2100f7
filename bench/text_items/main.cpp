// What a screen reader's questions cost in a long multi-line text (the Logs page at its bound
// holds 100,000 lines), offscreen: the line, word and sentence at, before and after an offset in
// the middle of the text, and the places of a range of characters, as AT-SPI asks for a range
// (one character at a time). The cost should follow the lines around the offset, not the text.

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <memory>

#include "app/controls/accessible/install.h"

namespace {

std::unique_ptr<QPlainTextEdit> log_page(int lines) {
  auto edit = std::make_unique<QPlainTextEdit>();
  edit->setReadOnly(true);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->resize(1000, 700);
  QString text;
  for (int line = 0; line < lines; ++line) {
    text += QStringLiteral("shell: 2026-12-15T18:59:%1Z level=info msg=\"heartbeat %2. Sent.\" container=shell\n")
                .arg(line % 60, 2, 10, QLatin1Char('0'))
                .arg(line);
  }
  edit->setPlainText(text);
  edit->show();
  // In sight: the middle of the text.
  QTextCursor middle(edit->document());
  middle.setPosition(static_cast<int>(text.size() / 2));
  edit->setTextCursor(middle);
  edit->ensureCursorVisible();
  QCoreApplication::processEvents();
  return edit;
}

QAccessibleTextInterface& text_of(QWidget& widget) { return *QAccessible::queryAccessibleInterface(&widget)->textInterface(); }

void item(benchmark::State& state, QAccessible::TextBoundaryType boundary) {
  const auto edit = log_page(static_cast<int>(state.range(0)));
  QAccessibleTextInterface& text = text_of(*edit);
  const int middle = text.characterCount() / 2;
  int start = 0;
  int end = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.textAtOffset(middle, boundary, &start, &end));
    benchmark::DoNotOptimize(text.textBeforeOffset(middle, boundary, &start, &end));
    benchmark::DoNotOptimize(text.textAfterOffset(middle, boundary, &start, &end));
  }
  state.SetLabel("at, before and after the middle");
}

void Line(benchmark::State& state) { item(state, QAccessible::LineBoundary); }
void Word(benchmark::State& state) { item(state, QAccessible::WordBoundary); }
void Sentence(benchmark::State& state) { item(state, QAccessible::SentenceBoundary); }

// A range of 100 characters at the caret, one place at a time, as AT-SPI's GetRangeExtents asks.
void RangeOfPlaces(benchmark::State& state) {
  const auto edit = log_page(static_cast<int>(state.range(0)));
  QAccessibleTextInterface& text = text_of(*edit);
  const int from = text.cursorPosition();
  for (auto _ : state) {
    QRect range;
    for (int offset = from; offset < from + 100; ++offset) range |= text.characterRect(offset);
    benchmark::DoNotOptimize(range);
  }
}

BENCHMARK(Line)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Word)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sentence)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RangeOfPlaces)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  controls::accessible::install();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
