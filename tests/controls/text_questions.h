/*
 * Lists every text boundary and the three offset questions, names each of them for test output,
 * and asks a QAccessibleTextInterface one question at an offset. The returned text, start and end
 * go into an Answer, which compares by value and prints itself. A test gets the interface from a
 * widget with text_of, loops over BOUNDARIES and QUESTIONS, calls ask and compares the result with
 * a Case's expected Answer. gtest prints a mismatched Answer through operator<<.
 */
#pragma once

// The text questions a screen reader asks of an accessible text (the item at, before or after an
// offset, for a boundary), for the accessibility tests: asked, named and compared.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <ostream>

namespace text_questions {

using Boundary = QAccessible::TextBoundaryType;

inline constexpr Boundary BOUNDARIES[] = {QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                          QAccessible::SentenceBoundary, QAccessible::LineBoundary,
                                          QAccessible::ParagraphBoundary, QAccessible::NoBoundary};

enum class Question { At, Before, After };

inline constexpr Question QUESTIONS[] = {Question::At, Question::Before, Question::After};

inline const char* name_of(Boundary boundary) {
  switch (boundary) {
    case QAccessible::CharBoundary:
      return "char";
    case QAccessible::WordBoundary:
      return "word";
    case QAccessible::SentenceBoundary:
      return "sentence";
    case QAccessible::LineBoundary:
      return "line";
    case QAccessible::ParagraphBoundary:
      return "paragraph";
    case QAccessible::NoBoundary:
      return "none";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from a raw int.
  return "?";
}

inline const char* name_of(Question question) {
  switch (question) {
    case Question::At:
      return "textAtOffset";
    case Question::Before:
      return "textBeforeOffset";
    case Question::After:
      return "textAfterOffset";
  }
  return "?";
}

struct Answer {
  QString text;
  // -1 is the default for an answer built by hand; ask starts from -5 instead, so the two never
  // get confused.
  int start = -1;
  int end = -1;

  friend bool operator==(const Answer&, const Answer&) = default;
};

// A question and the answer it must get.
struct Case {
  const char* text;
  Question question;
  int offset;
  Boundary boundary;
  Answer expected;
};

inline std::ostream& operator<<(std::ostream& out, const Answer& answer) {
  return out << '"' << answer.text.toStdString() << "\" " << answer.start << ".." << answer.end;
}

inline Answer ask(const QAccessibleTextInterface& text, Question question, int offset, Boundary boundary) {
  // -5 differs from the -1 default and from any real offset, so a start or end the interface never
  // wrote stays visible in a failed comparison.
  Answer answer{{}, -5, -5};
  switch (question) {
    case Question::At:
      answer.text = text.textAtOffset(offset, boundary, &answer.start, &answer.end);
      break;
    case Question::Before:
      answer.text = text.textBeforeOffset(offset, boundary, &answer.start, &answer.end);
      break;
    case Question::After:
      answer.text = text.textAfterOffset(offset, boundary, &answer.start, &answer.end);
      break;
  }
  return answer;
}

inline QAccessibleTextInterface& text_of(QWidget& widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
  if (iface == nullptr || iface->textInterface() == nullptr) {
    ADD_FAILURE() << "no accessible text";
    // Aborts instead of returning because the result is a reference and cannot be null;
    // ADD_FAILURE records the reason first so the log says why the run stopped.
    std::abort();
  }
  return *iface->textInterface();
}

}  // namespace text_questions
