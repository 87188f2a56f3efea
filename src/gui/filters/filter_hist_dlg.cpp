/*
 * Shows the filter history as text copied when the dialog is built, so lines added later do not
 * appear in it.
 */
#include "gui/filters/filter_hist_dlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/model/filter_history.h"

namespace tervalon::gui {

CFilterHistDlg::CFilterHistDlg(const FilterHistory& history, QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit(this)) {
  setWindowTitle("Filter History");
  text_->setObjectName("history");
  text_->setReadOnly(true);
  // Long lines scroll sideways, so one row stays one history line.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QString text;
  for (const std::string& line : history.Lines()) {
    text += QString::fromStdString(line);
    // The last line is ended too; an empty history gives an empty box.
    text += "\r\n";
  }
  text_->setPlainText(text);
  text_->setMinimumSize(420, 220);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
}

}  // namespace tervalon::gui
