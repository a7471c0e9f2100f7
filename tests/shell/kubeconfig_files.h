#pragma once

// Kubeconfig files written for one test into a private temporary folder.

#include <fstream>
#include <string>

#include <QTemporaryDir>

namespace shell_test {

class KubeconfigFiles {
 public:
  // Writes `text` as the file `name`; returns its path.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path) << text;
    return path;
  }

  // A kubeconfig of contexts given as (name, cluster) pairs, all on one server.
  static std::string contexts(std::initializer_list<std::pair<std::string, std::string>> entries) {
    std::string text = "apiVersion: v1\nkind: Config\nclusters:\n";
    for (const auto& [name, cluster] : entries) {
      text += "- name: " + cluster + "\n  cluster:\n    server: https://127.0.0.1:1\n";
    }
    text += "users:\n- name: someone\n  user:\n    token: abc\ncontexts:\n";
    for (const auto& [name, cluster] : entries) {
      text += "- name: " + name + "\n  context:\n    cluster: " + cluster + "\n    user: someone\n";
    }
    return text;
  }

 private:
  QTemporaryDir folder_;
};

}  // namespace shell_test
