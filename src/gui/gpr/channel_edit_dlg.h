#pragma once
// "Channel Settings": for each of the red, green and blue channels its source view ("Filename:"),
// "Active", and where its rectangle starts in the view, where it goes in the picture and its
// largest size (metres); the colour of places without data. Edits copies; the caller takes them
// on OK.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "core/gpr/channel_data.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace tervalon {
class ProjectFile;
}

namespace tervalon::gui {

class ChannelEditDlg : public QDialog {
  Q_OBJECT
 public:
  ChannelEditDlg(const ProjectFile& project, const ChannelSet& channels, int invalid_index, QWidget* parent = nullptr);

  // The values on OK.
  const ChannelSet& Channels() const { return channels_; }
  int InvalidIndex() const { return invalid_index_; }

  // The widgets of channel c (0 red, 1 green, 2 blue), for tests.
  QComboBox* FilenameList(int c) const { return groups_[c].filename; }
  QCheckBox* ActiveBox(int c) const { return groups_[c].active; }
  // Fields 0 .. 5: data start X, Y; display start X, Y; largest width X, Y.
  QSpinBox* Field(int c, int field) const { return groups_[c].fields[field]; }
  QComboBox* ColourList() const { return colour_; }

  void accept() override;

 private:
  struct Group {
    QComboBox* filename = nullptr;
    QCheckBox* active = nullptr;
    std::array<QSpinBox*, 6> fields{};
  };
  QWidget* MakeGroup(int c);
  void RebuildColourList();
  ChannelSet Entered() const;

  std::vector<std::string> choices_;
  std::array<Group, kChannelCount> groups_;
  QComboBox* colour_ = nullptr;
  int stored_colour_ = 0;  // the colour kept while the list is rebuilt
  ChannelSet channels_;
  int invalid_index_ = 0;
};

}  // namespace tervalon::gui
