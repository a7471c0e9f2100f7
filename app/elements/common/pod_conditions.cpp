/*
 * Builds the condition text of a pod from a copy of its conditions. The copy is ordered by
 * transition time, with `now` for missing times. The types of the "True" ones are joined in that
 * order, and the first "False" one gives the message.
 */
#include "app/elements/common/pod_conditions.h"

#include <algorithm>

#include <QStringList>

#include "app/elements/common/qt_text.h"

namespace elements::common::title {

ConditionsText conditions_text(std::vector<kube::Condition> conditions, kube::Time now) {
  // Stable: conditions with equal times, such as two both missing a time and so both read as
  // `now`, keep the order they came in.
  std::stable_sort(conditions.begin(), conditions.end(), [now](const auto& a, const auto& b) {
    return a.last_transition_time.value_or(now) < b.last_transition_time.value_or(now);
  });
  ConditionsText out;
  QStringList running;
  for (const auto& condition : conditions) {
    if (condition.status == "True") running.push_back(one_line_text(condition.type));
  }
  out.running = running.join(QLatin1Char(' '));
  const auto failed = std::find_if(conditions.begin(), conditions.end(),
                                   [](const auto& condition) { return condition.status == "False"; });
  if (failed != conditions.end()) {
    out.failed = true;
    out.message = one_line_text(failed->message);
  }
  return out;
}

}  // namespace elements::common::title
