#include "app/elements/tiles/label_selector_text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace elements::tiles {

std::vector<std::string> text_from_label_selector(const kube::LabelSelector& selector) {
  auto labels = selector.match_labels;
  std::ranges::stable_sort(labels, {}, &std::pair<std::string_view, std::string_view>::first);
  std::string label_text;
  for (const auto& [key, value] : labels) {
    if (!label_text.empty()) label_text += ' ';
    label_text.append(key).append("=").append(value);
  }
  std::string expression_text;
  for (const auto& expression : selector.match_expressions) {
    if (!expression_text.empty()) expression_text += ' ';
    expression_text.append(expression.key).append(" ").append(expression.op).append(" (");
    for (std::size_t i = 0; i < expression.values.size(); ++i) {
      if (i > 0) expression_text += ", ";
      expression_text += expression.values[i];
    }
    expression_text += ')';
  }
  std::vector<std::string> lines;
  if (!label_text.empty()) lines.push_back("Labels: " + label_text);
  if (!expression_text.empty()) lines.push_back("Match Expressions: " + expression_text);
  return lines;
}

}  // namespace elements::tiles
