/*
 * Appends each message or question to one list in call order, and answers the questions from a
 * queue filled beforehand, oldest answer first.
 */
#include "core/platform/prompter.h"

namespace tervalon {

void RecordingPrompter::Message(std::string_view text) {
  entries_.push_back({Entry::Kind::Message, std::string(text), {}});
}

void RecordingPrompter::Message(std::string_view text, std::string_view detail) {
  entries_.push_back({Entry::Kind::Message, std::string(text), std::string(detail)});
}

Answer RecordingPrompter::AskYesNo(std::string_view text) {
  entries_.push_back({Entry::Kind::YesNo, std::string(text), {}});
  return Next(Answer::Yes);
}

Answer RecordingPrompter::AskYesNo(std::string_view text, std::string_view detail) {
  entries_.push_back({Entry::Kind::YesNo, std::string(text), std::string(detail)});
  return Next(Answer::Yes);
}

Answer RecordingPrompter::AskYesNoCancel(std::string_view text) {
  entries_.push_back({Entry::Kind::YesNoCancel, std::string(text), {}});
  return Next(Answer::Yes);
}

// One queue serves all kinds of question, and messages take nothing from it, so answers must be
// scripted in the order the questions will come. With No and Cancel scripted, three questions get
// No, Cancel and then the fallback, which is Yes for every caller.
Answer RecordingPrompter::Next(Answer fallback) {
  if (answers_.empty()) return fallback;
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

std::vector<std::string> RecordingPrompter::Texts() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.text);
  return out;
}

std::string RecordingPrompter::Last() const {
  return entries_.empty() ? std::string() : entries_.back().text;
}

std::string RecordingPrompter::LastDetail() const {
  return entries_.empty() ? std::string() : entries_.back().detail;
}

}  // namespace tervalon
