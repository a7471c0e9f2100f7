#pragma once

// What the cells of a resource table say and in which colour: the texts of every cell kind, the
// header titles, the age rule and the colour classes of states and ratios. Shared by the painting
// delegate, the item model's display role and the tests.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include <QColor>
#include <QString>

#include "app/controls/style.h"
#include "background/row_set/cell_view.h"

namespace controls::table {

// A column id as a header title: each white-space separated word capitalised, then "_" as a
// blank and "Ip" as "IP" ("last_restart" is "Last restart", "ip" is "IP").
QString header_title(const QString& column_name);

// The age of a time at `now`: whole seconds truncated toward zero; negative ages stay in seconds
// ("-90s"), else the largest of days, hours, minutes and seconds that fits ("1d", "59m", "0s").
QString age_text(row_set::CellView::Time time, std::chrono::system_clock::time_point now);

// The colour class of a ratio a/b: Pending when a and b are both at least 1 and differ, Failed
// when a is 0 and b at least 1, Unknown for every other pair.
enum class RatioClass { Pending, Failed, Unknown };
RatioClass ratio_class(std::int32_t a, std::int32_t b);

// One line per warning, "key: value", joined by line feeds.
QString warnings_tooltip(const std::vector<row_set::CellView::Warning>& warnings);

// Of a title's or link's text no cell shows more than this many bytes (a row is one line, or a
// few for a multi-line title); a longer text is cut there and ends in "…".
inline constexpr std::size_t MAX_CELL_TEXT_BYTES = 4096;

// The text a cell shows: titles and links their text, a state its word, a ratio "a/b", an age
// its age at `now`, chips and containers their texts joined by blanks; empty cells nothing.
QString cell_text(const row_set::CellView& cell, std::chrono::system_clock::time_point now);

// The colour of a cell's text: links in the link colour, states in their category's colour,
// ratios in their class's colour, everything else in the table's text colour.
QColor cell_text_color(const row_set::CellView& cell, const style::Style& style);

}  // namespace controls::table
