// The channel file: writing and reading it back, damaged and hostile files, and making a new one.
#include "core/gpr/channel_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/model/doc_types.h"
#include "core/model/read_error.h"
#include "display/view_test_project.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::ViewTestProject;
using test::WriteBytes;

// A file whose values mostly differ from the defaults and from each other, so that swapped or lost
// fields show up in a comparison. Blue has a name but is not active and green is untouched, which
// covers a partly filled and an unused channel.
ChannelFile Sample() {
  ChannelFile f;
  f.name = "Chan1";
  f.cell_size = 7;
  f.invalid_index = 3;
  ChannelData& r = f.channels[kRedChannel];
  r.filename = "MagView";
  r.active = true;
  r.display_start_x = 10;
  r.display_start_y = -2;
  r.data_start_x = 5;
  r.data_start_y = 6;
  r.data_width_x = 4;
  // The largest int32_t, to see that the number is written and read back without loss.
  r.data_width_y = 2147483647;
  f.channels[kBlueChannel].filename = "ResView";
  return f;
}

TEST(ChannelFileTest, WritesTheSectionsInOrderAndReadsThemBack) {
  TempDir dir;
  // German number formatting groups thousands with dots, so output that followed the locale could
  // turn 2147483647 into 2.147.483.647. The exact comparison below would catch it.
  test::ScopedLocale german("de_DE.UTF-8");
  const ChannelFile f = Sample();
  // The parent is passed to Write and is no part of what Sample sets; reading puts it into the
  // parent field.
  ASSERT_TRUE(f.Write(dir / "c.sch", "Parent"));
  const std::string bytes = ReadBytes(dir / "c.sch");
  // Compares the bytes as a whole, which fixes the order of the elements, the CR LF line ends, and
  // the writing of a section for each channel even when it is unused.
  EXPECT_EQ(bytes,
            "<TERVALONCHANNEL>\r\n<VERSION>1.3</VERSION>\r\n<NAME>Chan1</NAME>\r\n<PARENT>Parent</PARENT>\r\n"
            "<CHANNELDATAR>\r\n<DISPLAYSTARTX>10</DISPLAYSTARTX>\r\n<DISPLAYSTARTY>-2</DISPLAYSTARTY>\r\n"
            "<DATASTARTX>5</DATASTARTX>\r\n<DATASTARTY>6</DATASTARTY>\r\n<DATAWIDTHX>4</DATAWIDTHX>\r\n"
            "<DATAWIDTHY>2147483647</DATAWIDTHY>\r\n<FILENAME>MagView</FILENAME>\r\n<ACTIVE>Y</ACTIVE>\r\n"
            "</CHANNELDATAR>\r\n"
            "<CHANNELDATAG>\r\n<DISPLAYSTARTX>0</DISPLAYSTARTX>\r\n<DISPLAYSTARTY>0</DISPLAYSTARTY>\r\n"
            "<DATASTARTX>0</DATASTARTX>\r\n<DATASTARTY>0</DATASTARTY>\r\n<DATAWIDTHX>0</DATAWIDTHX>\r\n"
            "<DATAWIDTHY>0</DATAWIDTHY>\r\n<FILENAME></FILENAME>\r\n<ACTIVE>N</ACTIVE>\r\n</CHANNELDATAG>\r\n"
            "<CHANNELDATAB>\r\n<DISPLAYSTARTX>0</DISPLAYSTARTX>\r\n<DISPLAYSTARTY>0</DISPLAYSTARTY>\r\n"
            "<DATASTARTX>0</DATASTARTX>\r\n<DATASTARTY>0</DATASTARTY>\r\n<DATAWIDTHX>0</DATAWIDTHX>\r\n"
            "<DATAWIDTHY>0</DATAWIDTHY>\r\n<FILENAME>ResView</FILENAME>\r\n<ACTIVE>N</ACTIVE>\r\n</CHANNELDATAB>\r\n"
            "<CELLSIZE>7</CELLSIZE>\r\n<INVALIDIDX>3</INVALIDIDX>\r\n</TERVALONCHANNEL>\r\n");
  ChannelFile back;
  ASSERT_EQ(back.Read(dir / "c.sch"), ChannelReadResult::Ok);
  EXPECT_EQ(back.name, "Chan1");
  EXPECT_EQ(back.parent, "Parent");
  EXPECT_EQ(back.cell_size, 7);
  EXPECT_EQ(back.invalid_index, 3);
  // The file stores eight elements per channel and none for what a build finds out, such as valid
  // or end_x, so the comparison is of the stored part.
  for (int c = 0; c < kChannelCount; ++c) EXPECT_TRUE(back.channels[c].SameStored(f.channels[c])) << c;
}

// A file of the given body between the root's lines.
std::string File(const std::string& body) {
  // The body brings its own line ends, since the closing tag follows it directly. The name C
  // differs from the one in Sample, so a read that wrongly took effect would show in the name.
  return "<TERVALONCHANNEL>\r\n<NAME>C</NAME>\r\n" + body + "</TERVALONCHANNEL>\r\n";
}

TEST(ChannelFileTest, DamagedAndHostileFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    // OpenFailed stands for a file without the expected root, ReadFailed for trouble after the
    // root was recognised.
    ChannelReadResult result;
    const char* cause;  // part of the error's cause; empty for Ok
  };
  const std::string open_r = "<CHANNELDATAR>\r\n";
  // An unknown opening line is passed over but its closing line is refused: the same FOO section
  // fails when it is closed and reads when it is left open. Inside a channel section the rule is
  // stricter: single-line elements with unknown names are skipped, while a nested section or a
  // data line is an error.
  const Case cases[] = {
      {"another root", "<TERVALONMAINVIEW>\r\n</TERVALONMAINVIEW>\r\n", ChannelReadResult::OpenFailed,
       "TERVALONCHANNEL"},
      {"empty file", "", ChannelReadResult::OpenFailed, ""},
      {"stray close", File("</CHANNELDATAR>\r\n"), ChannelReadResult::ReadFailed, "outside its section"},
      {"data line", File("12\r\n"), ChannelReadResult::ReadFailed, "data line"},
      {"other section closed", File("<FOO>\r\n<CELLSIZE>3</CELLSIZE>\r\n</FOO>\r\n"), ChannelReadResult::ReadFailed,
       "</FOO>"},
      {"channel not closed", "<TERVALONCHANNEL>\r\n" + open_r + "</TERVALONCHANNEL>\r\n", ChannelReadResult::ReadFailed,
       "not closed"},
      {"channel closed by another name", File(open_r + "</CHANNELDATAG>\r\n"), ChannelReadResult::ReadFailed,
       "</CHANNELDATAG>"},
      {"section inside a channel", File(open_r + "<X>\r\n</X>\r\n</CHANNELDATAR>\r\n"), ChannelReadResult::ReadFailed,
       "<X>"},
      {"data line inside a channel", File(open_r + "5\r\n</CHANNELDATAR>\r\n"), ChannelReadResult::ReadFailed,
       "data line"},
      {"no end", "<TERVALONCHANNEL>\r\n<NAME>C</NAME>\r\n", ChannelReadResult::ReadFailed, "ends before"},
      {"over-long line", File("<NAME>" + std::string(300, 'a') + "</NAME>\r\n"), ChannelReadResult::ReadFailed,
       "over-long"},
      // Found by the fuzz target: such a name read, but the file could then never be saved.
      {"carriage return inside a name", File(open_r + "<FILENAME>V\x01\rW</FILENAME>\r\n</CHANNELDATAR>\r\n"),
       ChannelReadResult::ReadFailed, "FILENAME"},
      {"unknown elements", File("<FOO>1</FOO>\r\n" + open_r + "<BAR>2</BAR>\r\n</CHANNELDATAR>\r\n"),
       ChannelReadResult::Ok, ""},
      {"other section left open", File("<FOO>\r\n<CELLSIZE>3</CELLSIZE>\r\n"), ChannelReadResult::Ok, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir / "c.sch", c.bytes);
    // Starts from a filled object each time, because a failed read has to leave its contents
    // alone; the name check below relies on this.
    ChannelFile f = Sample();
    ReadError error;
    EXPECT_EQ(f.Read(dir / "c.sch", &error), c.result) << c.what;
    if (c.result != ChannelReadResult::Ok) {
      EXPECT_EQ(f.name, "Chan1") << c.what;  // unchanged
      // Searching for an empty string succeeds at position 0, so the empty file, which has no
      // cause listed, is checked by its result alone.
      EXPECT_NE(error.Text().find(c.cause), std::string::npos) << c.what << ": " << error.Text();
    }
  }
  EXPECT_EQ(ChannelReadMessage(ChannelReadResult::OpenFailed), "Error Opening Channel File");
  EXPECT_EQ(ChannelReadMessage(ChannelReadResult::ReadFailed), "Error reading Channel File");
}

TEST(ChannelFileTest, NumbersAndFlagsAsStored) {
  TempDir dir;
  struct Case {
    std::string body;
    int cell_size;
    int invalid_index;
    bool active;
    int32_t start_x;
  };
  // Cell sizes are brought into 1 to 20: 0 and -5 become 1, 99 becomes 20, and a missing element
  // leaves 10. The flag is true for "Yes" but false for "y", so the capital letter matters. A
  // start too large for int32_t stops at 2147483647, and of 12abc the leading digits count.
  const Case cases[] = {
      {"<CELLSIZE>0</CELLSIZE>\r\n", 1, 0, false, 0},
      {"<CELLSIZE>99</CELLSIZE>\r\n<INVALIDIDX>7</INVALIDIDX>\r\n", 20, 7, false, 0},
      {"<CELLSIZE>-5</CELLSIZE>\r\n", 1, 0, false, 0},
      {"<CHANNELDATAR>\r\n<ACTIVE>Yes</ACTIVE>\r\n<DATASTARTX>99999999999</DATASTARTX>\r\n</CHANNELDATAR>\r\n", 10, 0,
       true, 2147483647},
      {"<CHANNELDATAR>\r\n<ACTIVE>y</ACTIVE>\r\n<DATASTARTX>12abc</DATASTARTX>\r\n</CHANNELDATAR>\r\n", 10, 0, false,
       12},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "c.sch", File(c.body));
    // A new object per case, so that values the body leaves out show the defaults rather than
    // those of the case before.
    ChannelFile f;
    ASSERT_EQ(f.Read(dir / "c.sch"), ChannelReadResult::Ok) << c.body;
    EXPECT_EQ(f.cell_size, c.cell_size) << c.body;
    EXPECT_EQ(f.invalid_index, c.invalid_index) << c.body;
    EXPECT_EQ(f.channels[kRedChannel].active, c.active) << c.body;
    EXPECT_EQ(f.channels[kRedChannel].data_start_x, c.start_x) << c.body;
  }
  // A channel section starts from zero and no name.
  WriteBytes(dir / "c.sch", File("<CHANNELDATAG>\r\n</CHANNELDATAG>\r\n"));
  // Red is filled by Sample and missing from the file; green is in the file but empty. Both have
  // to lose their old names.
  ChannelFile f = Sample();
  f.channels[kGreenChannel].filename = "Old";
  ASSERT_EQ(f.Read(dir / "c.sch"), ChannelReadResult::Ok);
  EXPECT_EQ(f.channels[kGreenChannel].filename, "");
  EXPECT_EQ(f.channels[kRedChannel].filename, "");  // a fresh record, not the old one
}

TEST(ChannelFileTest, NewFileTakesTheProjectsMagnificationAndIsListed) {
  TempDir dir;
  OptionsBlock options;
  // Deliberately not the 10 that a file without the element gets, so the value must have come from
  // the project's options. The 30 by 40 below likewise turns up in the entry of the new document.
  options.default_display.cell_size = 6;
  options.instruments[kManualEntry].default_grid_width = 30;
  options.instruments[kManualEntry].default_grid_height = 40;
  ViewTestProject p(dir.path(), options);
  ChannelFile f;
  ASSERT_EQ(CreateChannelFile(p.project, "Chan", f), ChannelCreateResult::Ok);
  EXPECT_EQ(f.cell_size, 6);
  EXPECT_EQ(f.invalid_index, 0);
  const DocList* e = p.project.FindEntry("Chan");
  // ASSERT, because the lines below dereference the entry.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, kChannel);
  EXPECT_EQ(e->path, p.Dir() / "Chan.sch");
  EXPECT_EQ(e->parent, "");
  EXPECT_EQ(e->grid_width, 30);
  EXPECT_EQ(e->grid_height, 40);
  ChannelFile back;
  // Reads the file back from the path in the entry, which ties together the listing and what was
  // written to disk.
  ASSERT_EQ(OpenChannelFile(p.project, e->path, back), ChannelReadResult::Ok);
  EXPECT_EQ(back.name, "Chan");
  EXPECT_EQ(back.cell_size, 6);

  ChannelFile other;
  EXPECT_EQ(CreateChannelFile(p.project, "Chan", other), ChannelCreateResult::NameTaken);
  // No channel called Proj has been created here, yet the name counts as taken, so the check
  // covers more than existing channel files.
  EXPECT_EQ(CreateChannelFile(p.project, "Proj", other), ChannelCreateResult::NameTaken);
  EXPECT_EQ(CreateChannelFile(p.project, "", other), ChannelCreateResult::EmptyName);
  EXPECT_EQ(CreateChannelFile(p.project, "a b", other), ChannelCreateResult::InvalidName);
  // A file of that name the project does not list is not written over.
  WriteBytes(p.Dir() / "Stray.sch", "keep");
  EXPECT_EQ(CreateChannelFile(p.project, "Stray", other), ChannelCreateResult::NameTaken);
  EXPECT_EQ(ReadBytes(p.Dir() / "Stray.sch"), "keep");
  EXPECT_EQ(ChannelCreateMessage(ChannelCreateResult::NameTaken), "Error: A File By That Name Already Exists");
}

TEST(ChannelFileTest, FailedWriteAddsNoEntryAndKeepsTheOldFile) {
  TempDir dir;
  ViewTestProject p(dir.path());
  // A source name that cannot be stored: nothing is written and no entry added.
  ChannelFile f;
  // A < would start a tag in this format, so the text could not be read back as a name.
  f.channels[kRedChannel].filename = "bad<name";
  // The write fails, and the project has to look as if the call had never been made: no entry
  // pointing at a file that does not exist, and no partial file left in the directory.
  EXPECT_EQ(CreateChannelFile(p.project, "Chan", f), ChannelCreateResult::WriteFailed);
  EXPECT_EQ(p.project.FindEntry("Chan"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(p.Dir() / "Chan.sch"));
  EXPECT_EQ(ChannelCreateMessage(ChannelCreateResult::WriteFailed), "Error Writing To Channel File");
  // Nor does it replace a file written before.
  ChannelFile g = Sample();
  // A good file comes first, so the later failure has something to damage. Opening the target for
  // writing before checking the names would already have emptied it.
  ASSERT_TRUE(g.Write(dir / "c.sch", ""));
  const std::string before = ReadBytes(dir / "c.sch");
  g.channels[kGreenChannel].filename = "bad<name";
  EXPECT_FALSE(g.Write(dir / "c.sch", ""));
  EXPECT_EQ(ReadBytes(dir / "c.sch"), before);
}

}  // namespace
}  // namespace tervalon
