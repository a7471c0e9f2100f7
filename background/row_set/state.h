#pragma once

#include <optional>
#include <string>

namespace row_set {

// A status category with the word the cluster reported; views colour by the kind and show the text.
class State {
 public:
  enum class Kind { Pending, Running, Terminating, Failed, Unknown };

  State() = default;
  State(Kind kind, std::optional<std::string> word);

  static State pending(std::optional<std::string> word = std::nullopt);
  static State running(std::optional<std::string> word = std::nullopt);
  static State terminating(std::optional<std::string> word = std::nullopt);
  static State failed(std::optional<std::string> word = std::nullopt);
  // With a word only where a row names what is unknown (a condition of unknown status).
  static State unknown(std::optional<std::string> word = std::nullopt);

  // The category of a status word, compared byte for byte; any other word is Unknown.
  static State from(std::string word);

  Kind kind() const { return kind_; }
  const std::optional<std::string>& word() const { return word_; }

  // The stored word, else the category's name.
  std::string text() const;

  friend bool operator==(const State&, const State&) = default;

 private:
  Kind kind_ = Kind::Unknown;
  std::optional<std::string> word_;
};

}  // namespace row_set
