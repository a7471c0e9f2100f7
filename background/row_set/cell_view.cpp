#include "background/row_set/cell_view.h"

#include <fmt/format.h>

namespace row_set {

namespace {

template <class... Ts>
struct overloaded : Ts... {
  using Ts::operator()...;
};

std::string join(const std::vector<std::string>& texts) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) joined.push_back(' ');
    joined += texts[i];
  }
  return joined;
}

}  // namespace

std::string rfc3339_sort_text(CellView::Time time) {
  using namespace std::chrono;
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  auto text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                          static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                          clock.hours().count(), clock.minutes().count(), clock.seconds().count());
  const auto nanos = clock.subseconds().count();
  if (nanos % 1'000'000 == 0 && nanos != 0) {
    text += fmt::format(".{:03}", nanos / 1'000'000);
  } else if (nanos % 1'000 == 0 && nanos != 0) {
    text += fmt::format(".{:06}", nanos / 1'000);
  } else if (nanos != 0) {
    text += fmt::format(".{:09}", nanos);
  }
  text += "+00:00";
  return text;
}

std::string CellView::id() const {
  return std::visit(overloaded{
                        [](const Empty&) { return std::string{}; },
                        [](const Title&) { return std::string{"title"}; },
                        [](const TitleMultiple&) { return std::string{"title_multiple"}; },
                        [](const TitleLink&) { return std::string{"title_link"}; },
                        [](const Warn&) { return std::string{"warn"}; },
                        [](const WarnLink&) { return std::string{"warn_link"}; },
                        [](const Status&) { return std::string{"states"}; },
                        [](const Tags&) { return std::string{"tags"}; },
                        [](const Containers&) { return std::string{"containers"}; },
                        [](const State&) { return std::string{"state"}; },
                        [](const Age&) { return std::string{"age"}; },
                        [](const Ratio&) { return std::string{"ratio"}; },
                    },
                    value);
}

std::string CellView::val() const {
  return std::visit(overloaded{
                        [](const Empty&) { return std::string{}; },
                        [](const Title& cell) { return cell.text; },
                        [](const TitleMultiple& cell) { return cell.text; },
                        [](const TitleLink& cell) { return cell.text; },
                        [](const Warn& cell) { return cell.text; },
                        [](const WarnLink& cell) { return cell.text; },
                        [](const Status& cell) {
                          std::vector<std::string> texts;
                          texts.reserve(cell.states.size());
                          for (const auto& state : cell.states) texts.push_back(state.text());
                          return join(texts);
                        },
                        [](const Tags& cell) { return join(cell.tags); },
                        [](const Containers& cell) { return std::to_string(cell.containers.size()); },
                        [](const State& cell) { return cell.state.text(); },
                        [](const Age& cell) { return rfc3339_sort_text(cell.time); },
                        [](const Ratio& cell) { return fmt::format("{}/{}", cell.a, cell.b); },
                    },
                    value);
}

}  // namespace row_set

namespace row_set {

CellView CellView::from(const std::optional<cell_view::ObjectReference>& reference) {
  if (!reference) return Title{"-"};
  auto name = reference->name.value_or("-");
  const auto kind = reference->kind.value_or(std::string{});
  auto uid = reference->uid.value_or(std::string{});
  auto namespace_ = reference->namespace_.value_or(std::string{});
  if (kind == "Pod") {
    return TitleLink{name, entity::EntityType::PodWithMetric{std::move(uid), name, std::move(namespace_)}};
  }
  if (kind == "PersistentVolumeClaim") {
    return TitleLink{name, entity::EntityType::PersistentVolumeClaim{std::move(uid), name, std::move(namespace_)}};
  }
  return Title{"-"};
}

}  // namespace row_set
