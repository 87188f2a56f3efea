#pragma once
// Messages and questions from core shown as message boxes over the active window.

#include <QWidget>

#include "core/platform/prompter.h"

namespace tervalon::gui {

class QtPrompter : public Prompter {
 public:
  // `parent` may be null: the boxes then centre on the active window.
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  void Message(std::string_view text) override;
  // The text stays the message; the detail goes behind the box's "Show Details..." button.
  void Message(std::string_view text, std::string_view detail) override;
  Answer AskYesNo(std::string_view text) override;
  // The second line shows under the text, always visible; No is the default button.
  Answer AskYesNo(std::string_view text, std::string_view detail) override;
  Answer AskYesNoCancel(std::string_view text) override;

 private:
  QWidget* Parent() const;
  QWidget* parent_;
};

// The prompter the windows report through. Tests replace it with a recording one.
Prompter& AppPrompter();
void SetAppPrompter(Prompter* prompter);  // null restores the message boxes

}  // namespace tervalon::gui
