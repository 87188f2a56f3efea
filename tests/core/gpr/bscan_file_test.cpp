/*
 * Checks how a B-scan document is stored as tagged text and read back. Sample supplies a document
 * to write, while File, BScan, Trace and Display are nested to build file text by hand, including
 * text the writer would not produce. Read reports whether the root was wrong, the text malformed
 * or a section unacceptable, and OpenBScanFile turns that result into a message for the user, or
 * into none. Two promises run through the tests: a failed Read leaves the document alone, and a
 * failed Write leaves the file on disk alone.
 */
#include "core/gpr/bscan_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/model/numbers.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/platform/prompter.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The values are chosen to be hard to store: a fraction, the inexact 0.1 and the very large -1e20.
// The display arrays differ from channel to channel, so that mixed-up channels or fields would
// show.
BScanFile Sample() {
  BScanFile f;
  f.name = "line07";
  f.bscan.ascan_count = 2;
  for (int i = 0; i < 2; ++i) {
    GPRAScan t;
    t.xpos = 1.5 * i;
    t.pos_format = static_cast<int16_t>(i);
    t.samples = {-100, 0.5 * i, 32767, 0.1, -1e20};
    // The count has to match the list above, because the reader refuses a trace whose SAMPLECOUNT
    // differs from the samples it finds.
    t.sample_count = 5;
    f.bscan.traces.push_back(t);
  }
  f.display.process_type = {0, 2, 1, 3};
  f.display.palette_usage = {0, 1, 1, 1};
  f.display.palette = {0, 0, 1, 1};
  f.display.low_bound = {-300, -12, 4, 2};
  f.display.high_bound = {300, 12, 300, 12};
  f.display.channel_active = {0, 1, 1, 0};
  f.display.invalid_colour = kInvalidGreen;
  return f;
}

// A file as written by hand: the header, a body, the root's close.
std::string File(const std::string& body) {
  // Lines end in CR LF, and the header already gives the name B, which matters to the test that a
  // failed Read keeps the old name.
  return "<TERVALONGPRBSCAN>\r\n<VERSION>1.3</VERSION>\r\n<NAME>B</NAME>\r\n<PARENT></PARENT>\r\n" + body +
         "</TERVALONGPRBSCAN>\r\n";
}

// The declared count is separate from the number of samples written, so a test can make the two
// disagree.
std::string Trace(int samples, int declared) {
  std::string s = "<ASCANDATA>\r\n<SAMPLECOUNT>" + std::to_string(declared) + "</SAMPLECOUNT>\r\n";
  for (int j = 0; j < samples; ++j) s += std::to_string(j) + ".00\r\n";
  return s + "</ASCANDATA>\r\n";
}

// As in Trace, the declared count and the real number of traces are separate.
std::string BScan(int count, int traces, int samples = 3) {
  std::string s = "<BSCANDATA>\r\n<ASCANCOUNT>" + std::to_string(count) + "</ASCANCOUNT>\r\n";
  for (int i = 0; i < traces; ++i) s += Trace(samples, samples);
  return s + "</BSCANDATA>\r\n";
}

// The section number is also written as the invalid colour, so the value read back tells which
// section it came from.
std::string Display(int n, int low, const std::string& channel = "NORMAL") {
  return "<BSCANDATADISPLAY" + std::to_string(n) + ">\r\n<" + channel + ">\r\n<LOWBOUND>" + std::to_string(low) +
         "</LOWBOUND>\r\n<CHANNELACTIVE>1</CHANNELACTIVE>\r\n</" + channel + ">\r\n<INVALIDCOLOUR>" +
         std::to_string(n) + "</INVALIDCOLOUR>\r\n</BSCANDATADISPLAY" + std::to_string(n) + ">\r\n";
}

TEST(BScanFile, RoundTripKeepsEverySampleAndTheDisplay) {
  TempDir dir;
  // German writes 0,10 for 0.10. The locale stays set for both the write and the read, so a slip
  // in either one would be caught.
  test::ScopedLocale german("de_DE.UTF-8");  // numbers never follow the locale
  const BScanFile f = Sample();
  ASSERT_TRUE(f.Write(dir / "line07.sbs", "Parent"));
  BScanFile back;
  ASSERT_EQ(back.Read(dir / "line07.sbs"), BScanReadResult::Ok);
  EXPECT_EQ(back.name, "line07");
  // The parent is the argument given to Write; Sample leaves its own parent empty.
  EXPECT_EQ(back.parent, "Parent");
  ASSERT_EQ(back.bscan.traces.size(), 2u);
  EXPECT_EQ(back.bscan.traces[1].xpos, 1.5);
  EXPECT_EQ(back.bscan.traces[1].pos_format, 1);
  // The samples are compared as exact doubles, with no tolerance.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(back.bscan.traces[i].samples, f.bscan.traces[i].samples);
  EXPECT_TRUE(back.display.SameStoredFields(f.display));
}

// The document has one display, yet the file repeats it in sections 0 to 3, each with every
// channel. The reader accepts no section 4.
TEST(BScanFile, WritesFourIdenticalDisplaySectionsAndTwoDecimalSamples) {
  TempDir dir;
  ASSERT_TRUE(Sample().Write(dir / "b.sbs", ""));
  const std::string text = ReadBytes(dir / "b.sbs");
  for (int n = 0; n < 4; ++n)
    EXPECT_NE(text.find("<BSCANDATADISPLAY" + std::to_string(n) + ">\r\n<NORMAL>"), std::string::npos);
  EXPECT_EQ(text.find("<BSCANDATADISPLAY4>"), std::string::npos);
  EXPECT_NE(text.find("<ASCANCOUNT>2</ASCANCOUNT>\r\n<ASCANDATA>\r\n<XPOS>0.000000</XPOS>"), std::string::npos);
  // These are the first samples of trace 0, where 0.5 * i is 0.
  EXPECT_NE(text.find("<SAMPLECOUNT>5</SAMPLECOUNT>\r\n-100.00\r\n0.00\r\n32767.00\r\n"), std::string::npos);
  EXPECT_NE(text.find("<LOWBOUND>-300</LOWBOUND>\r\n<HIGHBOUND>300</HIGHBOUND>\r\n<CHANNELACTIVE>0</CHANNELACTIVE>"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("<INVALIDCOLOUR>3</INVALIDCOLOUR>\r\n</BSCANDATADISPLAY3>\r\n</TERVALONGPRBSCAN>\r\n"));
}

// Two decimals are used when that text reads back as the same double; otherwise enough digits are
// written to do so. 0.125 would become 0.12 or 0.13 and so keeps its third digit, and 0.1 held as
// a float is a different double from 0.1. Very large values such as -1e60 take the exponent form.
TEST(BScanFile, SamplesTwoDecimalsWouldChangeAreWrittenExactly) {
  EXPECT_EQ(FormatBScanSample(-100), "-100.00");
  EXPECT_EQ(FormatBScanSample(12.5), "12.50");
  EXPECT_EQ(FormatBScanSample(0.1), "0.10");  // reads back as the same double
  EXPECT_EQ(FormatBScanSample(0.125), "0.125");
  EXPECT_EQ(FormatBScanSample(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(FormatBScanSample(-1e20), "-100000000000000000000.00");
  EXPECT_EQ(FormatBScanSample(-1e60), "-1e+60");
}

TEST(BScanFile, LastDisplaySectionWins) {
  TempDir dir;
  // Sections 0 to 2 agree on -5, so the -9 and the colour 3 can only come from the last one.
  WriteBytes(dir / "b.sbs", File(BScan(1, 1) + Display(0, -5) + Display(1, -5) + Display(2, -5) + Display(3, -9)));
  BScanFile f;
  ASSERT_EQ(f.Read(dir / "b.sbs"), BScanReadResult::Ok);
  EXPECT_EQ(f.display.low_bound[kChannelNormal], -9);
  EXPECT_EQ(f.display.invalid_colour, 3);
  EXPECT_EQ(f.display.channel_active[kChannelNormal], 1);
}

// The text is well formed in these cases, but its content breaks a rule of the format. Read
// returns SectionFailed and gives the reason only through ReadError.
TEST(BScanFile, SectionFailuresShowNoMessage) {
  // cause is a part of the expected text, so the rest of the message may vary.
  struct Case {
    const char* what;
    std::string body;
    const char* cause;
  } cases[] = {
      {"ASCANCOUNT 10 with 9 traces", BScan(10, 9), "ASCANCOUNT 10 but 9 traces"},
      {"a sample missing", "<BSCANDATA>\r\n<ASCANCOUNT>1</ASCANCOUNT>\r\n" + Trace(2, 3) + "</BSCANDATA>\r\n",
       "SAMPLECOUNT 3 but 2 samples"},
      {"YELLOW", BScan(1, 1) + Display(0, 1, "YELLOW"), "<YELLOW> is no channel"},
      {"display 4", BScan(1, 1) + Display(4, 1), "<BSCANDATADISPLAY4> is no section of a B-scan file"},
      {"display X", BScan(1, 1) + "<BSCANDATADISPLAYX>\r\n</BSCANDATADISPLAYX>\r\n", "is no section"},
      {"other section", "<OTHER>\r\n</OTHER>\r\n", "<OTHER> is no section of a B-scan file"},
      {"channel closed wrongly", BScan(1, 1) + "<BSCANDATADISPLAY0>\r\n<RED>\r\n</BLUE>\r\n</BSCANDATADISPLAY0>\r\n",
       "</BLUE> inside <RED>"},
      {"NaN sample",
       "<BSCANDATA>\r\n<ASCANCOUNT>1</ASCANCOUNT>\r\n<ASCANDATA>\r\n<SAMPLECOUNT>1</SAMPLECOUNT>\r\nnan\r\n"
       "</ASCANDATA>\r\n</BSCANDATA>\r\n",
       "not a finite number"},
      {"inf sample",
       "<BSCANDATA>\r\n<ASCANCOUNT>1</ASCANCOUNT>\r\n<ASCANDATA>\r\n<SAMPLECOUNT>1</SAMPLECOUNT>\r\n-inf\r\n"
       "</ASCANDATA>\r\n</BSCANDATA>\r\n",
       "not a finite number"},
      {"huge sample",
       "<BSCANDATA>\r\n<ASCANCOUNT>1</ASCANCOUNT>\r\n<ASCANDATA>\r\n<SAMPLECOUNT>1</SAMPLECOUNT>\r\n1e300\r\n"
       "</ASCANDATA>\r\n</BSCANDATA>\r\n",
       "not a finite number"},
      // Found by the fuzz target: a position read as the largest double could never be saved.
      {"huge position",
       "<BSCANDATA>\r\n<ASCANCOUNT>1</ASCANCOUNT>\r\n<ASCANDATA>\r\n<XPOS>1e104000</XPOS>\r\n"
       "<SAMPLECOUNT>0</SAMPLECOUNT>\r\n</ASCANDATA>\r\n</BSCANDATA>\r\n",
       "a position that is not a finite number"},
      {"first trace far longer",
       "<BSCANDATA>\r\n<ASCANCOUNT>4</ASCANCOUNT>\r\n" + Trace(40, 40) + Trace(1, 1) + Trace(1, 1) + Trace(1, 1) +
           "</BSCANDATA>\r\n",
       "most traces are far shorter than the first"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir / "b.sbs", File(c.body));
    BScanFile f;
    // The name B in the file's header is read before the faulty section. A reader that stored
    // values as it went would leave B here, so the document must change only once the whole file
    // has been accepted.
    f.name = "kept";
    ReadError e;
    EXPECT_EQ(f.Read(dir / "b.sbs", &e), BScanReadResult::SectionFailed);
    EXPECT_NE(e.cause.find(c.cause), std::string::npos) << e.cause;
    EXPECT_EQ(f.name, "kept");
  }
}

TEST(BScanFile, OpenShowsTheTypesMessages) {
  TempDir dir;
  RecordingPrompter prompter;
  ProjectFile project(prompter);
  ASSERT_TRUE(project.NewProject("P", kProgramVersion, OptionsBlock(), dir.path()));
  const auto path = dir.path() / "P" / "b.sbs";
  // A wrong root and malformed text each have a message; a failed section is reported by the
  // result alone. The first 60 bytes end just after the NAME line, so that file stops inside its
  // header with the root still open.
  struct Case {
    std::string text;
    BScanReadResult result;
    std::string message;
  } cases[] = {
      {"<TERVALONPREVIEW>\r\n</TERVALONPREVIEW>\r\n", BScanReadResult::OpenFailed, "Error Opening GPR BSCAN File"},
      {File(BScan(1, 1)).substr(0, 60), BScanReadResult::ReadFailed, "Error reading GPRBScan File"},
      {File("<A>1</B>\r\n"), BScanReadResult::ReadFailed, "Error reading GPRBScan File"},
      {File(BScan(2, 1)), BScanReadResult::SectionFailed, ""},
      {File(BScan(1, 1) + Display(0, 3)), BScanReadResult::Ok, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this, a message from the case before would hide that the present one shows none.
    prompter.Clear();
    WriteBytes(path, c.text);
    BScanFile f;
    EXPECT_EQ(OpenBScanFile(project, path, f, prompter), c.result);
    EXPECT_EQ(prompter.Last(), c.message);
    if (!c.message.empty()) {
      EXPECT_NE(prompter.LastDetail().find("b.sbs"), std::string::npos);
    }
  }
}

// A display section gives its number, 0 to 3. A display name with a missing or wrong number gives
// -1, and any other section gives -2, so the caller can tell a bad display section from a
// different kind of section.
TEST(BScanFile, DisplaySectionNumbers) {
  EXPECT_EQ(BScanDisplaySectionNumber("BSCANDATADISPLAY0"), 0);
  EXPECT_EQ(BScanDisplaySectionNumber("BSCANDATADISPLAY3"), 3);
  EXPECT_EQ(BScanDisplaySectionNumber("BSCANDATADISPLAY4"), -1);
  EXPECT_EQ(BScanDisplaySectionNumber("BSCANDATADISPLAY"), -1);
  EXPECT_EQ(BScanDisplaySectionNumber("BSCANDATADISPLAYA"), -1);
  EXPECT_EQ(BScanDisplaySectionNumber("BSCANDATA"), -2);
}

TEST(BScanFile, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  BScanFile f = Sample();
  ASSERT_TRUE(f.Write(dir / "b.sbs", ""));
  // The first write succeeded, so these bytes are a complete file that the failing write could
  // damage.
  const std::string before = ReadBytes(dir / "b.sbs");
  f.name = "bad<name";  // a value the format cannot store
  std::string cause;
  EXPECT_FALSE(f.Write(dir / "b.sbs", "", &cause));
  EXPECT_FALSE(cause.empty());
  EXPECT_EQ(ReadBytes(dir / "b.sbs"), before);
}

}  // namespace
}  // namespace tervalon
