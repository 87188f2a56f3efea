/*
 * Asks a question with two answers and keeps the answer in a flag. Each button stores its answer
 * before it closes the dialog, and reject stores the resample answer. AskLeaveResolved ignores
 * what exec returns and reads the flag, so callers have no cancelled case to handle.
 */
#include "gui/filters/filter_question_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/filters/filter_worker.h"

namespace tervalon::gui {

namespace {
QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

// With Qt::CustomizeWindowHint the default title bar hints are dropped, and only the title asked
// for is put back.
CFilterQuestionDlg::CFilterQuestionDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      leave_(new QPushButton(FromView(kLeaveResolvedButton), this)),
      resample_(new QPushButton(FromView(kResampleBackButton), this)) {
  setWindowTitle("Filter Question");
  QStringList lines;
  for (std::string_view line : kFilterQuestionLines) lines << FromView(line);
  auto* text = new QLabel(lines.join('\n'), this);
  text->setObjectName("questionText");

  // Enter gives the same answer as the cancel key: the view keeps its own readings per metre.
  leave_->setAutoDefault(false);
  resample_->setDefault(true);
  connect(leave_, &QPushButton::clicked, this, [this] {
    leave_resolved_ = true;
    accept();
  });
  connect(resample_, &QPushButton::clicked, this, [this] {
    leave_resolved_ = false;
    accept();
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addSpacing(8);
  layout->addWidget(leave_);
  layout->addWidget(resample_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CFilterQuestionDlg::AskLeaveResolved(QWidget* parent) {
  CFilterQuestionDlg dlg(parent);
  dlg.exec();
  return dlg.LeaveResolved();
}

// Qt brings the Escape key here; the flag is set before the base class closes the dialog.
void CFilterQuestionDlg::reject() {
  leave_resolved_ = false;
  QDialog::reject();
}

}  // namespace tervalon::gui
