#pragma once

// The critical alert of a context that cannot be opened: "KubeContext error", the error's
// text as plain text, one "OK" button, the application's logo. Runs modally until dismissed.

#include <string>

class QWidget;

namespace shell {

void show_kube_context_error(QWidget* parent, const std::string& text);

}  // namespace shell
