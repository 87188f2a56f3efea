#pragma once
// How core shows a message or asks a question without knowing about windows.
// The gui implements it with message boxes; tests record the texts and answer from a script.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tervalon {

enum class Answer { Ok, Yes, No, Cancel };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A message box with an OK button.
  virtual void Message(std::string_view text) = 0;
  // The same with a detail under the text: which file and what in it was wrong, e.g.
  // "Mag03.srd: line 212: reading is not a number". A prompter that cannot show details shows
  // the text alone; an empty detail is the plain message.
  virtual void Message(std::string_view text, std::string_view detail) {
    (void)detail;
    Message(text);
  }
  // Yes / No question; gives Answer::Yes or Answer::No.
  virtual Answer AskYesNo(std::string_view text) = 0;
  // The same with a second line under the text, saying what the answer decides, and No as the
  // default answer: for a Yes that keeps something doubtful. A prompter that cannot show the
  // second line asks the text and the line together.
  virtual Answer AskYesNo(std::string_view text, std::string_view detail) {
    return AskYesNo(std::string(text) + "\n" + std::string(detail));
  }
  // Yes / No / Cancel question.
  virtual Answer AskYesNoCancel(std::string_view text) = 0;
};

// Records every text shown and answers questions from a script (Yes when the script is empty).
class RecordingPrompter : public Prompter {
 public:
  struct Entry {
    enum class Kind { Message, YesNo, YesNoCancel } kind;
    std::string text;
    std::string detail;  // of a message or a question; empty when none was given
  };

  void Message(std::string_view text) override;
  void Message(std::string_view text, std::string_view detail) override;
  Answer AskYesNo(std::string_view text) override;
  Answer AskYesNo(std::string_view text, std::string_view detail) override;
  Answer AskYesNoCancel(std::string_view text) override;

  void Script(Answer a) { answers_.push_back(a); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // The texts of all entries, in order.
  std::vector<std::string> Texts() const;
  // Text of the last entry, empty when nothing was shown.
  std::string Last() const;
  // Detail of the last entry, empty when nothing or no detail was shown.
  std::string LastDetail() const;
  void Clear() { entries_.clear(); }

 private:
  Answer Next(Answer fallback);
  std::vector<Entry> entries_;
  std::deque<Answer> answers_;
};

// Shows nothing and answers every question with a fixed answer (batch use in the CLI).
class SilentPrompter : public Prompter {
 public:
  explicit SilentPrompter(Answer answer = Answer::No) : answer_(answer) {}
  void Message(std::string_view) override {}
  void Message(std::string_view, std::string_view) override {}
  Answer AskYesNo(std::string_view) override { return answer_ == Answer::Yes ? Answer::Yes : Answer::No; }
  Answer AskYesNoCancel(std::string_view) override { return answer_; }

 private:
  Answer answer_;
};

}  // namespace tervalon
