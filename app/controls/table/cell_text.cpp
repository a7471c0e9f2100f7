#include "app/controls/table/cell_text.h"

#include <QStringList>

#include "app/controls/outside_text.h"
#include "background/common/duration.h"

namespace controls::table {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Outside text, cut to what a cell can show before it is converted.
QString bounded(std::string_view text) {
  const std::string_view shown = outside_text::utf8_prefix(text, MAX_CELL_TEXT_BYTES);
  QString converted = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
  if (shown.size() < text.size()) converted += QChar(0x2026);
  return converted;
}

// A cell of one line shows control characters as their escapes.
QString text_of(std::string_view text) { return outside_text::single_line(bounded(text)); }

}  // namespace

QString header_title(const QString& column_name) {
  QString title = column_name.toLower();
  bool word_start = true;
  for (auto& ch : title) {
    if (ch.isSpace()) {
      word_start = true;
    } else if (word_start) {
      ch = ch.toUpper();
      word_start = false;
    }
  }
  title.replace(QLatin1Char('_'), QLatin1Char(' '));
  title.replace(QStringLiteral("Ip"), QStringLiteral("IP"));
  return title;
}

QString age_text(row_set::CellView::Time time, std::chrono::system_clock::time_point now) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - time).count();
  if (seconds < 0) return QString::number(seconds) + QLatin1Char('s');
  if (seconds >= 86400) return QString::number(seconds / 86400) + QLatin1Char('d');
  if (seconds >= 3600) return QString::number(seconds / 3600) + QLatin1Char('h');
  if (seconds >= 60) return QString::number(seconds / 60) + QLatin1Char('m');
  return QString::number(seconds) + QLatin1Char('s');
}

RatioClass ratio_class(std::int32_t a, std::int32_t b) {
  if (a >= 1 && b >= 1 && a != b) return RatioClass::Pending;
  if (a == 0 && b >= 1) return RatioClass::Failed;
  return RatioClass::Unknown;
}

QString warnings_tooltip(const std::vector<row_set::CellView::Warning>& warnings) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(warnings.size()));
  for (const auto& [key, value] : warnings) lines.push_back(text_of(key) + QStringLiteral(": ") + text_of(value));
  return lines.join(QLatin1Char('\n'));
}

QString cell_text(const row_set::CellView& cell, std::chrono::system_clock::time_point now) {
  using CellView = row_set::CellView;
  return std::visit(
      Overloaded{
          [](const CellView::Empty&) { return QString(); },
          [](const CellView::Title& c) { return text_of(c.text); },
          [](const CellView::TitleMultiple& c) { return outside_text::multi_line(bounded(c.text)); },
          [](const CellView::TitleLink& c) { return text_of(c.text); },
          [](const CellView::Warn& c) { return text_of(c.text); },
          [](const CellView::WarnLink& c) { return text_of(c.text); },
          [](const CellView::Status& c) {
            QStringList words;
            for (const auto& state : c.states) words.push_back(text_of(state.text()));
            return words.join(QLatin1Char(' '));
          },
          [](const CellView::Tags& c) {
            QStringList words;
            for (const auto& tag : c.tags) words.push_back(text_of(tag));
            return words.join(QLatin1Char(' '));
          },
          [](const CellView::Containers& c) {
            QStringList names;
            for (const auto& container : c.containers) names.push_back(text_of(container.name));
            return names.join(QLatin1Char(' '));
          },
          [](const CellView::State& c) { return text_of(c.state.text()); },
          [&](const CellView::Age& c) {
            // A last restart reads as an elapsed time in two units; its sort stays by time.
            return c.as_duration ? text_of(common::duration::FormattedDuration(now - c.time).to_string())
                                 : age_text(c.time, now);
          },
          [](const CellView::Ratio& c) { return QString::number(c.a) + QLatin1Char('/') + QString::number(c.b); },
      },
      cell.value);
}

QColor cell_text_color(const row_set::CellView& cell, const style::Style& style) {
  using CellView = row_set::CellView;
  return std::visit(Overloaded{
                        [&](const CellView::TitleLink&) { return style.table.link; },
                        [&](const CellView::WarnLink&) { return style.table.link; },
                        [&](const CellView::State& c) { return style.state_color(c.state.kind()); },
                        [&](const CellView::Ratio& c) {
                          switch (ratio_class(c.a, c.b)) {
                            case RatioClass::Pending:
                              return style.status.pending;
                            case RatioClass::Failed:
                              return style.status.failed;
                            case RatioClass::Unknown:
                              break;
                          }
                          return style.table.text;
                        },
                        [&](const auto&) { return style.table.text; },
                    },
                    cell.value);
}

}  // namespace controls::table
