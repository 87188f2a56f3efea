/*
 * Exercises TagFile, which reads and writes line-based text of sections, elements and plain data
 * lines inside one root section, along with the number and version conversions and the section
 * search used with it. Reading goes from Open through ReadTag until Error or DocumentEnd, a loop
 * that ReadAll wraps for the tests. Writing goes from Open through the Write calls to Close, which
 * adds the root's end line and then replaces the target. A refused or failed write makes Close
 * return false, and destruction without Close leaves the old file as it was.
 */
#include "core/model/tag_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <clocale>
#include <random>
#include <stdexcept>

#include "core/platform/prompter.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// One result of ReadTag. ReadAll blanks the parts that the kind does not carry.
struct Line {
  TagKind kind;
  std::string name;
  std::string value;
};

// Reads every line after the root's open line until Error or DocumentEnd.
std::vector<Line> ReadAll(const std::filesystem::path& p, std::string_view root = {}) {
  TagFile f;
  std::vector<Line> out;
  // An empty result means that Open failed; a file that opens gives at least one line, the final
  // Error or DocumentEnd.
  if (!f.Open(p, root, 'r')) return out;
  std::string name, value;
  for (;;) {
    TagKind k = f.ReadTag(name, value);
    // The two strings are reused between calls, so they may still hold text from an earlier line.
    // Only what belongs to the kind is copied.
    out.push_back(
        {k, k == TagKind::DataLine ? "" : name, (k == TagKind::Element || k == TagKind::DataLine) ? value : ""});
    // ReadTag can go on after an Error, but the loop stops at the first one, which also ends it at
    // a file without a root end.
    if (k == TagKind::Error || k == TagKind::DocumentEnd) break;
  }
  return out;
}

// One line of input and what it must be read as. The name and value are compared only for kinds
// that carry them, so the "ROOT" given for DocumentEnd is not checked.
struct ClassifyCase {
  std::string line;
  TagKind kind;
  std::string name;
  std::string value;
};

class TagFileClassify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(TagFileClassify, LineKinds) {
  TempDir dir;
  const auto& c = GetParam();
  // The line under test sits directly after the root's open line, so its result is the first entry
  // of ReadAll.
  WriteBytes(dir / "f.txt", "<ROOT>\r\n" + c.line + "\r\n</ROOT>\r\n");
  auto lines = ReadAll(dir / "f.txt", "ROOT");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].kind, c.kind) << c.line;
  if (c.kind == TagKind::Element || c.kind == TagKind::SectionOpen || c.kind == TagKind::SectionClose) {
    EXPECT_EQ(lines[0].name, c.name);
  }
  if (c.kind == TagKind::Element || c.kind == TagKind::DataLine) {
    EXPECT_EQ(lines[0].value, c.value);
  }
}

// A line is a tag only if "<" is its very first character; one leading space makes it data. The
// first ">" ends the name, so "<A>a>b</A>" has the value "a>b", while a "<" in the value must
// begin the matching end tag, compared with case. Text after the end tag is ignored for an element
// and for the root's end, but is an error after a section's end.
INSTANTIATE_TEST_SUITE_P(
    Rules, TagFileClassify,
    ::testing::Values(
        ClassifyCase{"<A>", TagKind::SectionOpen, "A", ""}, ClassifyCase{"</A>", TagKind::SectionClose, "A", ""},
        ClassifyCase{"</ROOT>", TagKind::DocumentEnd, "ROOT", ""},
        ClassifyCase{"</ROOT>junk", TagKind::DocumentEnd, "ROOT", ""},
        ClassifyCase{"<A></A>", TagKind::Element, "A", ""}, ClassifyCase{"<A>12</A>", TagKind::Element, "A", "12"},
        ClassifyCase{"<A> 1 2 </A>", TagKind::Element, "A", " 1 2 "},
        ClassifyCase{"<A>a>b</A>", TagKind::Element, "A", "a>b"},
        ClassifyCase{"<A>12</A>junk", TagKind::Element, "A", "12"}, ClassifyCase{"<A>12</B>", TagKind::Error, "", ""},
        ClassifyCase{"<A>1<2</A>", TagKind::Error, "", ""}, ClassifyCase{"<A>12", TagKind::Error, "", ""},
        ClassifyCase{"<A>12</A", TagKind::Error, "", ""}, ClassifyCase{"<A>12<", TagKind::Error, "", ""},
        ClassifyCase{"</A>junk", TagKind::Error, "", ""}, ClassifyCase{" <A>1</A>", TagKind::DataLine, "", " <A>1</A>"},
        ClassifyCase{"<>", TagKind::Error, "", ""}, ClassifyCase{"</>", TagKind::Error, "", ""},
        ClassifyCase{"<A", TagKind::Error, "", ""}, ClassifyCase{"<", TagKind::Error, "", ""},
        ClassifyCase{"", TagKind::DataLine, "", ""},
        ClassifyCase{"plain text 1.5", TagKind::DataLine, "", "plain text 1.5"},
        ClassifyCase{"<a>1</A>", TagKind::Error, "", ""},
        // Limits: a 55-character name and a 111-character value pass, one more fails.
        ClassifyCase{"<" + std::string(55, 'N') + ">", TagKind::SectionOpen, std::string(55, 'N'), ""},
        ClassifyCase{"<" + std::string(56, 'N') + ">", TagKind::Error, "", ""},
        ClassifyCase{"<V>" + std::string(111, 'v') + "</V>", TagKind::Element, "V", std::string(111, 'v')},
        ClassifyCase{"<V>" + std::string(112, 'v') + "</V>", TagKind::Error, "", ""},
        ClassifyCase{std::string(111, 'd'), TagKind::DataLine, "", std::string(111, 'd')},
        ClassifyCase{std::string(112, 'd'), TagKind::Error, "", ""},
        ClassifyCase{std::string(199, 'd'), TagKind::Error, "", ""},
        ClassifyCase{std::string(5000, 'd'), TagKind::Error, "", ""}));

TEST(TagFile, LineEndsAreLfOrCrLfAndOnlyOneCrIsRemoved) {
  TempDir dir;
  // "x\r\r\n" must come back as "x\r": one CR goes with the LF and the other is content. The root
  // line ends in a bare LF, so both line ends occur in one file.
  WriteBytes(dir / "f.txt", "<R>\n<A>1</A>\r\nx\r\r\n</R>");  // last line without its line end
  auto lines = ReadAll(dir / "f.txt", "R");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].value, "1");
  EXPECT_EQ(lines[1].kind, TagKind::DataLine);
  EXPECT_EQ(lines[1].value, "x\r");
  EXPECT_EQ(lines[2].kind, TagKind::DocumentEnd);
}

TEST(TagFile, OverlongLineDoesNotLeakIntoTheNextRead) {
  TempDir dir;
  WriteBytes(dir / "f.txt", "<R>\r\n" + std::string(300000, 'x') + "\r\n<A>1</A>\r\n</R>\r\n");
  TagFile f;
  ASSERT_TRUE(f.Open(dir / "f.txt", "R", 'r'));
  std::string n, v;
  // An overlong line gives exactly one Error and the reader stays usable, so a caller may skip it
  // and read on.
  EXPECT_EQ(f.ReadTag(n, v), TagKind::Error);
  EXPECT_EQ(f.ReadTag(n, v), TagKind::Element);  // the long line was consumed whole
  EXPECT_EQ(v, "1");
}

TEST(TagFile, OpenRules) {
  TempDir dir;
  WriteBytes(dir / "good.txt", "<ROOT>\r\n</ROOT>\r\n");
  WriteBytes(dir / "data.txt", "hello\r\n");
  WriteBytes(dir / "elem.txt", "<A>1</A>\r\n");
  WriteBytes(dir / "empty.txt", "");
  TagFile f;
  EXPECT_FALSE(f.Open(dir / "good.txt", "ROOT", 'x'));
  EXPECT_FALSE(f.Open("", "ROOT", 'r'));
  EXPECT_FALSE(f.Open(dir / "missing.txt", "ROOT", 'r'));
  EXPECT_FALSE(f.Open(dir / "good.txt", "OTHER", 'r'));
  // An empty root name accepts whatever root the file has, but the first line must still open a
  // section. A data line, an element and an empty file therefore all fail.
  EXPECT_FALSE(f.Open(dir / "data.txt", {}, 'r'));
  EXPECT_FALSE(f.Open(dir / "elem.txt", {}, 'r'));
  EXPECT_FALSE(f.Open(dir / "empty.txt", {}, 'r'));
  EXPECT_FALSE(f.Open(dir.path(), {}, 'r'));
  EXPECT_FALSE(f.IsOpen());
  // Writing has no file to take a root name from, so an empty one is refused.
  EXPECT_FALSE(f.Open(dir / "w.txt", "", 'w'));

  // The same object opens now, after all the failed attempts, so a failed Open must leave nothing
  // behind that blocks the next.
  ASSERT_TRUE(f.Open(dir / "good.txt", {}, 'r'));
  EXPECT_EQ(f.Root(), "ROOT");
  EXPECT_FALSE(f.Open(dir / "good.txt", {}, 'r'));  // already open
  EXPECT_FALSE(f.WriteElement("A", "1"));           // not open for writing
  std::string n, v;
  // The root's end is reported once as DocumentEnd; reading past it gives Error, as does reading
  // after Close.
  EXPECT_EQ(f.ReadTag(n, v), TagKind::DocumentEnd);
  EXPECT_EQ(f.ReadTag(n, v), TagKind::Error);  // end of file
  f.Close();
  EXPECT_EQ(f.Root(), "");
  EXPECT_EQ(f.ReadTag(n, v), TagKind::Error);
}

TEST(TagFile, EmptyFileIsTwoLinesAndWritingRoundTrips) {
  TempDir dir;
  {
    TagFile f;
    ASSERT_TRUE(f.Open(dir / "e.txt", "ROOT", 'w'));
    std::string n, v;
    EXPECT_EQ(f.ReadTag(n, v), TagKind::Error);  // no reading while writing
    EXPECT_TRUE(f.Close());
  }
  EXPECT_EQ(ReadBytes(dir / "e.txt"), "<ROOT>\r\n</ROOT>\r\n");

  TagFile f;
  ASSERT_TRUE(f.Open(dir / "d.txt", "DOC", 'w'));
  // The header is three elements, VERSION, NAME and PARENT. The empty parent is still written, as
  // "<PARENT></PARENT>", so the number of header lines does not change.
  EXPECT_TRUE(f.WriteHeader("Grid1", std::string_view()));  // a view without a pointer is an empty value
  EXPECT_TRUE(f.WriteSectionOpen("S"));
  EXPECT_TRUE(f.WriteInt("I", -42));
  EXPECT_TRUE(f.WriteReal("R", 1234.5));
  EXPECT_TRUE(f.WriteDataLine("12\t34"));
  EXPECT_TRUE(f.WriteSectionClose("S"));
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(ReadBytes(dir / "d.txt"),
            "<DOC>\r\n<VERSION>1.3</VERSION>\r\n<NAME>Grid1</NAME>\r\n<PARENT></PARENT>\r\n<S>\r\n<I>-42</I>\r\n"
            "<R>1234.500000</R>\r\n12\t34\r\n</S>\r\n</DOC>\r\n");
}

TEST(TagFile, WritersRefuseWhatCannotBeReadBack) {
  TempDir dir;
  TagFile f;
  ASSERT_TRUE(f.Open(dir / "w.txt", "R", 'w'));
  // Only section and element kinds can be written by hand. The root's end line comes from Close,
  // so a caller cannot write it early.
  EXPECT_FALSE(f.WriteTag(TagKind::DocumentEnd, "DOC"));
  EXPECT_FALSE(f.WriteTag(TagKind::Error, "X"));
  EXPECT_FALSE(f.WriteTag(TagKind::SectionOpen, ""));
  EXPECT_FALSE(f.WriteElement("", "1"));
  EXPECT_FALSE(f.WriteElement("A", "1<2"));
  EXPECT_FALSE(f.WriteElement("A", "line\nbreak"));
  // The writer has the same limits as the reader, 111 characters for a value or data line and 55
  // for a name. One more would produce a line that ReadTag reports as Error.
  EXPECT_FALSE(f.WriteElement("A", std::string(112, 'v')));
  EXPECT_FALSE(f.WriteElement(std::string(56, 'N'), "1"));
  EXPECT_FALSE(f.WriteSectionOpen("A<B"));
  EXPECT_FALSE(f.WriteDataLine("<looks like a tag"));
  EXPECT_FALSE(f.WriteDataLine(std::string(112, 'd')));
  // Data is checked line by line, so a "<" after an embedded line break is caught although the
  // text itself starts harmlessly.
  EXPECT_FALSE(f.WriteDataLine("ok\r\n<tag on second line"));
  EXPECT_TRUE(f.WriteDataLine("first\r\nsecond"));
  // The accepted line just before does not make up for the earlier refusals: one is enough for
  // Close to fail.
  EXPECT_FALSE(f.Close());  // lines were refused: the file is incomplete and not committed
  EXPECT_FALSE(std::filesystem::exists(dir / "w.txt"));

  TagFile g;
  ASSERT_TRUE(g.Open(dir / "w.txt", "R", 'w'));
  EXPECT_TRUE(g.WriteDataLine("first\r\nsecond"));
  EXPECT_TRUE(g.Close());
  // Each LF in the data is written as CR LF, and the CR already there stays, hence "first\r\r\n".
  // Reading removes one CR and gives "first\r", just the text before the LF.
  EXPECT_EQ(ReadBytes(dir / "w.txt"), "<R>\r\nfirst\r\r\nsecond\r\n</R>\r\n");
}

TEST(TagFile, FailedOrUnfinishedWriteKeepsTheOldFile) {
  TempDir dir;
  auto target = dir / "keep.txt";
  WriteBytes(target, "<OLD>\r\n</OLD>\r\n");
  {
    TagFile f;
    ASSERT_TRUE(f.Open(target, "NEW", 'w'));
    EXPECT_EQ(ReadBytes(target), "<OLD>\r\n</OLD>\r\n");  // nothing touches the target before Close
    EXPECT_TRUE(f.Close());
  }
  EXPECT_EQ(ReadBytes(target), "<NEW>\r\n</NEW>\r\n");
  // No temporary file is left behind.
  int count = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++count;
  EXPECT_EQ(count, 1);
}

TEST(TagFile, DestroyedWhileWritingKeepsTheOldFile) {
  TempDir dir;
  const auto target = dir / "keep.srd";
  const std::string old_bytes = "<OLD>\r\n<A>1</A>\r\n</OLD>\r\n";
  WriteBytes(target, old_bytes);
  // An exception between opening and closing: the half-written file must not replace the old one.
  try {
    // Close is never reached, so the destructor has to drop the temporary file. If it committed
    // instead, a file with half its content would replace the good one.
    TagFile f;
    ASSERT_TRUE(f.Open(target, "NEW", 'w'));
    f.WriteInt("A", 2);
    throw std::runtime_error("interrupted save");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadBytes(target), old_bytes);
  {  // an early return is the same
    TagFile f;
    ASSERT_TRUE(f.Open(target, "NEW", 'w'));
    f.WriteInt("A", 3);
  }
  EXPECT_EQ(ReadBytes(target), old_bytes);
  int count = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++count;
  EXPECT_EQ(count, 1) << "no temporary file is left behind";
}

TEST(TagFile, SavingKeepsTheModeAndWritesThroughALink) {
  TempDir dir;
  std::filesystem::create_directory(dir / "elsewhere");
  const auto real = dir / "elsewhere" / "real.srd";
  WriteBytes(real, "<OLD>\r\n</OLD>\r\n");
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  // The mode and the bytes are checked on the real file, because a save that replaced the link
  // would leave real.srd with its old content.
  std::filesystem::create_symlink(real, dir / "link.srd");
  TagFile f;
  ASSERT_TRUE(f.Open(dir / "link.srd", "NEW", 'w'));
  EXPECT_TRUE(f.WriteInt("A", 1));
  ASSERT_TRUE(f.Close());
  EXPECT_TRUE(f.WriteFailure().empty());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.srd"));
  EXPECT_EQ(ReadBytes(real), "<NEW>\r\n<A>1</A>\r\n</NEW>\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(TagFile, ReadingNeverOpensAFifoOrADevice) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.srd").c_str(), 0644), 0);
  // Reading a line from this device would not end either, as it supplies zero bytes without limit
  // and never a line end.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.srd");
  // In a child with a deadline: before, opening the FIFO waited for a writer for ever.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // If an Open blocks, the unhandled SIGALRM kills the child, WIFEXITED is false and the parent
    // reports it instead of hanging.
    alarm(10);
    TagFile f;
    const bool fifo = f.Open(dir / "fifo.srd", {}, 'r');
    const bool zero = f.Open(dir / "zero.srd", {}, 'r');
    // _exit skips destructors and exit handlers, so the child does not clean up or flush what it
    // shares with the parent's test run.
    _exit(fifo || zero ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "opening for reading blocked";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TagFile, CloseSaysWhyItFailed) {
  TempDir dir;
  TagFile f;
  ASSERT_TRUE(f.Open(dir / "w.srd", "R", 'w'));
  EXPECT_FALSE(f.WriteElement("A", std::string(200, 'v')));
  EXPECT_FALSE(f.Close());
  EXPECT_NE(f.WriteFailure().find("refused"), std::string::npos) << f.WriteFailure();
  std::filesystem::create_directory(dir / "folder.srd");
  // A failed Open for writing also leaves its reason in WriteFailure, replacing the one from the
  // Close before.
  EXPECT_FALSE(f.Open(dir / "folder.srd", "R", 'w'));
  EXPECT_NE(f.WriteFailure().find("not a regular file"), std::string::npos) << f.WriteFailure();
  ASSERT_TRUE(f.Open(dir / "w.srd", "R", 'w'));
  EXPECT_TRUE(f.Close());
  // A successful save clears the text, so an old reason cannot be taken for a new failure.
  EXPECT_TRUE(f.WriteFailure().empty());
}

TEST(TagFile, CloseReportsAFailedWrite) {
  TempDir dir;
  auto target = dir / "big.txt";
  WriteBytes(target, "<OLD>\r\n</OLD>\r\n");
  const int code = test::RunWithFileSizeLimit(4096, [&] {
    TagFile f;
    if (!f.Open(target, "NEW", 'w')) return 3;
    // The results are ignored on purpose, as a caller may do, so Close alone has to report the
    // failure. A line takes at least 10 bytes, "<V>0</V>" and CR LF, so the file would pass
    // 1000000 bytes against a limit of 4096.
    for (int i = 0; i < 100000; ++i) f.WriteInt("V", i);
    return f.Close() ? 1 : 0;
  });
  EXPECT_EQ(code, 0) << "Close must report the failed write";
  EXPECT_EQ(ReadBytes(target), "<OLD>\r\n</OLD>\r\n");
}

TEST(TagFile, NumbersIgnoreTheProcessLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned. The skip below
  // needs no restore, since a failed setlocale changes nothing.
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  // German uses a comma as the decimal sign, so a conversion that followed the locale would write
  // "1,500000" and spoil the file for other readers.
  EXPECT_EQ(FormatReal(1.5), "1.500000");
  EXPECT_EQ(FormatReal(-0.25), "-0.250000");
  EXPECT_DOUBLE_EQ(ParseReal("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(ParseReal("1,5"), 1.0);  // a comma ends the number, as in the C locale
  EXPECT_EQ(FormatInt(-1234567), "-1234567");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Numbers, Conversions) {
  EXPECT_EQ(ParseInt("  42abc"), 42);
  EXPECT_EQ(ParseInt("-7"), -7);
  EXPECT_EQ(ParseInt("+7"), 7);
  EXPECT_EQ(ParseInt(""), 0);
  EXPECT_EQ(ParseInt("abc"), 0);
  EXPECT_EQ(ParseInt("- 7"), 0);
  // ParseInt stops at the ends of the 32-bit range, whereas ParseInt16 below wraps: 65537 - 65536
  // = 1 and 40000 - 65536 = -25536.
  EXPECT_EQ(ParseInt("99999999999"), 2147483647);
  EXPECT_EQ(ParseInt("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(ParseInt16("65537"), 1);
  EXPECT_EQ(ParseInt16("40000"), -25536);
  EXPECT_DOUBLE_EQ(ParseReal(" -12.75e1x"), -127.5);
  EXPECT_DOUBLE_EQ(ParseReal("x"), 0.0);
  EXPECT_DOUBLE_EQ(ParseReal(".5"), 0.5);
  EXPECT_DOUBLE_EQ(ParseReal(FormatReal(6012345.123456)), 6012345.123456);
  // Fixed notation gives 301 digits before the point, so the formatting must not rely on a small
  // buffer. Only the first digits are compared because the later ones are not all zero.
  EXPECT_EQ(FormatReal(1e300).substr(0, 4), "1000");
}

TEST(Numbers, Versions) {
  FileVersion v;
  EXPECT_TRUE(ParseVersion("1.3", v, true));
  EXPECT_EQ(v, (FileVersion{1, 3}));
  // With true as the last argument a minor number is required; with false a lone "2" is read as
  // 2.0.
  EXPECT_FALSE(ParseVersion("2", v, true));
  EXPECT_FALSE(ParseVersion("1.", v, true));
  EXPECT_TRUE(ParseVersion("2", v, false));
  EXPECT_EQ(v, (FileVersion{2, 0}));
  // The comparison is with 1.3, the version WriteHeader writes. Equal is not newer, and the major
  // number decides first, so 2.0 is newer although its minor number is lower.
  EXPECT_TRUE(IsNewer({1, 4}));
  EXPECT_TRUE(IsNewer({2, 0}));
  EXPECT_FALSE(IsNewer({1, 3}));
  EXPECT_FALSE(IsNewer({1, 0}));
  EXPECT_FALSE(IsNewer({0, 9}));
}

// Reads one S section and keeps its X value; a later X overwrites an earlier one.
bool ReadS(TagFile& f, std::string& got) {
  return ReadElementSection(f, "S", [&](const std::string& n, const std::string& v) {
    if (n == "X") got = v;
  });
}

TEST(TagFile, ExtractSectionPassesOverFailingSections) {
  TempDir dir;
  RecordingPrompter prompter;
  // The data line makes the first S fail, since ReadS expects elements only. The search must then
  // go on to the second S and report success without a prompt.
  WriteBytes(dir / "f.txt", "<ANY>\r\n<S>\r\n<X>bad</X>\r\ndata\r\n</S>\r\n<S>\r\n<X>good</X>\r\n</S>\r\n</ANY>\r\n");
  std::string got;
  EXPECT_TRUE(ExtractSection(
      dir / "f.txt", "S", [&](TagFile& f) { return ReadS(f, got); }, prompter, "Error reading S"));
  EXPECT_EQ(got, "good");
  EXPECT_TRUE(prompter.Entries().empty());

  WriteBytes(dir / "none.txt", "<ANY>\r\n<T>\r\n</T>\r\n</ANY>\r\n");
  EXPECT_FALSE(ExtractSection(
      dir / "none.txt", "S", [&](TagFile& f) { return ReadS(f, got); }, prompter, "Error reading S"));
  EXPECT_TRUE(prompter.Entries().empty());
  WriteBytes(dir / "cut.txt", "<ANY>\r\n<T>\r\n");  // no root end: not found either
  EXPECT_FALSE(ExtractSection(
      dir / "cut.txt", "S", [&](TagFile& f) { return ReadS(f, got); }, prompter, "Error reading S"));
  EXPECT_TRUE(prompter.Entries().empty());
  EXPECT_FALSE(ExtractSection(
      dir / "missing.txt", "S", [&](TagFile& f) { return ReadS(f, got); }, prompter, "Error reading S"));
  // Across all the calls only the file that could not be opened led to a message; a section that
  // is merely absent returns false in silence.
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Error reading S"});
}

TEST(TagFile, RandomAndTruncatedInputNeverCrashesOrHangs) {
  TempDir dir;
  // A fixed seed gives the same inputs in every run, so a failing round can be repeated.
  std::mt19937 rng(12345);
  const std::string alphabet = "<>/\r\nAB1 ";
  std::string sample = "<ROOT>\r\n<A>1</A>\r\n<S>\r\n<B></B>\r\ntext\r\n</S>\r\n</ROOT>\r\n";
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    if (round < 60) {
      // The sample has 53 bytes, so rounds 0 to 53 try every cut from nothing to the whole file,
      // and rounds 54 to 59 repeat the shortest ones.
      bytes = sample.substr(0, static_cast<size_t>(round) % (sample.size() + 1));
    } else {
      size_t len = rng() % 600;
      // Every third round uses arbitrary bytes, the others only characters that matter to the
      // parser, which reach deeper into it.
      for (size_t i = 0; i < len; ++i) bytes.push_back(round % 3 ? alphabet[rng() % alphabet.size()] : char(rng()));
      // Without a valid root line Open would refuse nearly all random input and ReadTag would
      // hardly be tested.
      if (round % 2) bytes = "<ROOT>\r\n" + bytes;
    }
    WriteBytes(dir / "r.txt", bytes);
    auto lines = ReadAll(dir / "r.txt");
    // Each read must consume at least one byte, except a last one that reports the end of the
    // file. More lines than that would mean that ReadTag returned without moving on.
    EXPECT_LE(lines.size(), bytes.size() + 1);
  }
}

}  // namespace
}  // namespace tervalon
