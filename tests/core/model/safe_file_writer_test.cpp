/*
 * Checks, on real files in a temporary folder, that SafeFileWriter replaces a target whole or
 * leaves it as it was. The tests call Open, then Write as often as needed, then Commit; the bytes
 * stay in a temporary file beside the target until Commit puts them in its place, and Discard or
 * destruction drops them. Names and ModeOf inspect the disk, so a leftover temporary file or a
 * changed permission shows up. Later tests cover symbolic links, refused targets, a write that
 * fails half way and the removal of files left by dead processes.
 */
#include "core/model/safe_file_writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Sorted because directory_iterator gives entries in no fixed order. Dot files are included, so a
// forgotten temporary file makes a comparison with the expected names fail.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Follows symbolic links, as stat does. The mask drops the file type and keeps the permission,
// setuid, setgid and sticky bits; after a failed stat the zeroed struct gives 0.
mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST(SafeFileWriter, OnlyCommitReplacesTheTarget) {
  TempDir dir;
  const auto target = dir / "doc.srd";
  const std::string old_bytes = "old\r\ncontent\r\n";
  WriteBytes(target, old_bytes);

  {  // destroyed without Commit, as when an exception passes
    SafeFileWriter w;
    ASSERT_TRUE(w.Open(target));
    EXPECT_TRUE(w.Write("new"));
    EXPECT_TRUE(fs::exists(w.TempPath()));
    EXPECT_EQ(ReadBytes(target), old_bytes);
  }
  EXPECT_EQ(ReadBytes(target), old_bytes);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"doc.srd"});

  // Stack unwinding destroys the writer here, so the destructor alone has to remove the temporary
  // file.
  try {
    SafeFileWriter w;
    ASSERT_TRUE(w.Open(target));
    w.Write("half a file");
    throw std::runtime_error("interrupted");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadBytes(target), old_bytes);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"doc.srd"});

  SafeFileWriter w;
  ASSERT_TRUE(w.Open(target));
  w.Discard();
  EXPECT_FALSE(w.IsOpen());
  EXPECT_FALSE(w.Commit());  // nothing open
  EXPECT_EQ(ReadBytes(target), old_bytes);

  // The same object opens again after Discard: a writer is reusable once it has nothing open.
  ASSERT_TRUE(w.Open(target));
  EXPECT_TRUE(w.Write("new\r\n"));
  // The explicit length keeps the NUL: 5 + 1 + 4 = 10 bytes, and with the 5 of "new\r\n" the file
  // must hold 15. Built from the bare literal, the view would end after "bytes".
  EXPECT_TRUE(w.Write(std::string_view("bytes\0here", 10)));
  EXPECT_TRUE(w.Commit());
  EXPECT_EQ(ReadBytes(target), std::string("new\r\nbytes\0here", 15));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"doc.srd"});
  EXPECT_TRUE(w.ErrorText().empty());
}

TEST(SafeFileWriter, TemporaryFilesHaveOneRecognisableName) {
  TempDir dir;
  SafeFileWriter w;
  ASSERT_TRUE(w.Open(dir / "Mag01.srd"));
  const std::string name = w.TempPath().filename().string();
  EXPECT_EQ(w.TempPath().parent_path(), dir.path());
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // name has this prefix. The process id in it is what later tells a live save from a stale file.
  EXPECT_EQ(name.rfind(".Mag01.srd.tervalon-tmp-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
  EXPECT_TRUE(SafeFileWriter::IsTempFileName(name));
  // A long target name is shortened in the temporary name, which must stay a valid file name.
  SafeFileWriter l;
  // The target name has 244 characters; the leading dot and the 14 of ".tervalon-tmp-" already
  // make 259, over the usual limit of 255 for one name. Only the temporary name may be cut, so the
  // committed file must carry the full one.
  ASSERT_TRUE(l.Open(dir / (std::string(240, 'n') + ".srd")));
  EXPECT_TRUE(SafeFileWriter::IsTempFileName(l.TempPath().filename().string()));
  EXPECT_TRUE(l.Commit());
  EXPECT_TRUE(fs::exists(dir / (std::string(240, 'n') + ".srd")));
}

TEST(SafeFileWriter, TempFileNamePattern) {
  struct Case {
    std::string name;
    bool matches;
  };
  // A match needs a leading dot, a non-empty name, the marker, digits, a dash and digits up to the
  // end. The last marker counts: in the fourth case the name is "x.tervalon-tmp-5-5" and the
  // numbers are 6 and 6.
  const Case cases[] = {
      {".Mag01.srd.tervalon-tmp-123-0", true},
      {".a.tervalon-tmp-1-22", true},
      {"..hidden.tervalon-tmp-7-7", true},
      {".x.tervalon-tmp-5-5.tervalon-tmp-6-6", true},
      {"Mag01.srd.tervalon-tmp-123-0", false},  // no leading dot
      {"..tervalon-tmp-1-2", false},            // no name
      {".tervalon-tmp-1-2", false},
      {".a.tervalon-tmp-12", false},
      {".a.tervalon-tmp--2", false},
      {".a.tervalon-tmp-1-", false},
      {".a.tervalon-tmp-1-2x", false},
      {".a.tervalon-tmp-x-2", false},
      {".a.tervalon-tmp-+1-2", false},
      {".a.tervalon-tmp-1-2-3", false},
      {"Mag01.srd.tmp123_4", false},  // the old pattern is someone else's now
      {"Mag01.srd", false},
      {"", false},
      {".", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileWriter::IsTempFileName(c.name), c.matches) << c.name;
}

TEST(SafeFileWriter, ReplacingKeepsTheModeAndNewFilesFollowTheUmask) {
  TempDir dir;
  // Mode 0444 shows that Commit does not need write permission on the old file itself. The file
  // names carry the mode in decimal, so 0600 becomes "m384".
  for (mode_t mode : {0600, 0640, 0644, 0664, 0700, 0755, 0444}) {
    const auto target = dir / ("m" + std::to_string(mode));
    WriteBytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    SafeFileWriter w;
    ASSERT_TRUE(w.Open(target));
    // Checked before the first Write: the mode has to be right as soon as Open returns, not only
    // after Commit.
    EXPECT_EQ(ModeOf(w.TempPath()), mode) << "the new bytes are never more exposed than the old";
    w.Write("new");
    ASSERT_TRUE(w.Commit());
    EXPECT_EQ(ModeOf(target), mode) << std::oct << mode;
    EXPECT_EQ(ReadBytes(target), "new");
  }
  // The umask can be read only by setting it, so it is changed and put back at once. With a mask
  // of 022 a new file must get 0666 & ~022 = 0644.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  SafeFileWriter w;
  ASSERT_TRUE(w.Open(dir / "fresh"));
  ASSERT_TRUE(w.Commit());
  EXPECT_EQ(ModeOf(dir / "fresh"), 0666 & ~mask);
}

TEST(SafeFileWriter, SymbolicLinksAreWrittenThrough) {
  TempDir dir;
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "proj");
  WriteBytes(dir / "real" / "target.srd", "old");
  ASSERT_EQ(::chmod((dir / "real" / "target.srd").c_str(), 0600), 0);
  struct Case {
    std::string link;
    fs::path points_to;
  };
  // The order matters, since chain.srd points to the relative.srd made in the first round. A
  // relative link counts from the folder that holds it, here proj, not from the working directory.
  const Case cases[] = {
      {"relative.srd", "../real/target.srd"},
      {"absolute.srd", dir / "real" / "target.srd"},
      {"chain.srd", "relative.srd"},  // a link to a link
  };
  int round = 0;
  for (const auto& c : cases) {
    fs::create_symlink(c.points_to, dir / "proj" / c.link);
    // Each round writes different bytes, so content left by the round before cannot pass for a
    // successful save.
    const std::string bytes = "content " + std::to_string(++round);
    SafeFileWriter w;
    ASSERT_TRUE(w.Open(dir / "proj" / c.link)) << w.ErrorText();
    EXPECT_EQ(w.ResolvedTarget().filename(), "target.srd");
    // Compares the folders themselves rather than their spelling, so a resolved path that still
    // contains ".." passes as well.
    EXPECT_TRUE(fs::equivalent(w.TempPath().parent_path(), dir / "real")) << "beside the real file";
    w.Write(bytes);
    ASSERT_TRUE(w.Commit()) << w.ErrorText();
    EXPECT_TRUE(fs::is_symlink(dir / "proj" / c.link)) << c.link;
    EXPECT_EQ(fs::read_symlink(dir / "proj" / c.link), c.points_to);
    EXPECT_EQ(ReadBytes(dir / "real" / "target.srd"), bytes);
    EXPECT_EQ(ModeOf(dir / "real" / "target.srd"), 0600u);
  }
  EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{"target.srd"});
  EXPECT_EQ(Names(dir / "proj"), (std::vector<std::string>{"absolute.srd", "chain.srd", "relative.srd"}));

  // A link to a file not yet there creates that file; a loop of links is refused.
  fs::create_symlink("later.srd", dir / "proj" / "dangling.srd");
  SafeFileWriter d;
  ASSERT_TRUE(d.Open(dir / "proj" / "dangling.srd"));
  d.Write("made");
  ASSERT_TRUE(d.Commit());
  EXPECT_TRUE(fs::is_symlink(dir / "proj" / "dangling.srd"));
  EXPECT_EQ(ReadBytes(dir / "proj" / "later.srd"), "made");
  fs::create_symlink("loop_b", dir / "proj" / "loop_a");
  fs::create_symlink("loop_a", dir / "proj" / "loop_b");
  SafeFileWriter loop;
  EXPECT_FALSE(loop.Open(dir / "proj" / "loop_a"));
  EXPECT_FALSE(loop.ErrorText().empty());
}

TEST(SafeFileWriter, RefusesTargetsThatAreNotRegularFiles) {
  TempDir dir;
  fs::create_directory(dir / "folder.srd");
  ASSERT_EQ(::mkfifo((dir / "fifo.srd").c_str(), 0644), 0);
  // The link is followed before the type is judged, so a link to a device is refused like the
  // device itself.
  fs::create_symlink("/dev/null", dir / "null.srd");
  for (const char* name : {"folder.srd", "fifo.srd", "null.srd"}) {
    SafeFileWriter w;
    EXPECT_FALSE(w.Open(dir / name)) << name;
    EXPECT_NE(w.ErrorText().find("not a regular file"), std::string::npos) << w.ErrorText();
  }
  SafeFileWriter missing_folder;
  EXPECT_FALSE(missing_folder.Open(dir / "no" / "such" / "file"));
  EXPECT_NE(missing_folder.ErrorText().find("no/such/file: No such file or directory"), std::string::npos)
      << missing_folder.ErrorText();
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.srd"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"fifo.srd", "folder.srd", "null.srd"}));
}

TEST(SafeFileWriter, AFailedWriteIsReportedAndKeepsTheOldFile) {
  TempDir dir;
  const auto target = dir / "big.srd";
  WriteBytes(target, "old");
  // The lambda's return value names the step that went wrong; 0 means that a write failed, later
  // ones failed too, an error text was set and Commit refused.
  const int code = test::RunWithFileSizeLimit(4096, [&] {
    SafeFileWriter w;
    if (!w.Open(target)) return 3;
    const std::string block(1000, 'x');
    bool all = true;
    // Write stands before && so that it runs in every round, even after a failure. The ten blocks
    // make 10000 bytes against a limit of 4096, so the error must surface in a Write and not first
    // in Commit.
    for (int i = 0; i < 10; ++i) all = w.Write(block) && all;
    if (all) return 4;              // a write must have failed
    if (w.Write("more")) return 5;  // and every later one too
    if (w.ErrorText().empty()) return 6;
    return w.Commit() ? 1 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"big.srd"});
}

TEST(SafeFileWriter, StaleTemporaryFilesAreRemovedAndNothingElse) {
  TempDir dir;
  // A pid above the kernel's largest (4194304) belongs to no process.
  const std::string dead = "99999999";
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> stale = {".Mag01.srd.tervalon-tmp-" + dead + "-0",
                                          ".Site.spr.tervalon-tmp-" + dead + "-17"};
  // Only the first name fits the pattern, and it is spared because its process is running. The
  // others each break the pattern in some way.
  const std::vector<std::string> kept = {
      ".Busy.srd.tervalon-tmp-" + alive + "-3",  // a save in progress in this process
      "Mag01.srd",
      "Mag01.srd.tmp123_4",
      ".Mag01.srd.tervalon-tmp-" + dead + "-x",
      "Mag01.srd.tervalon-tmp-" + dead + "-1",
      ".tervalon-tmp-" + dead + "-1",
      "notes.txt",
  };
  for (const auto& n : stale) WriteBytes(dir / n, "partial");
  for (const auto& n : kept) WriteBytes(dir / n, "keep");
  // Things with the pattern's name that no writer makes: a folder, and a link to a file.
  const std::string folder = ".F.srd.tervalon-tmp-" + dead + "-1";
  const std::string link = ".L.srd.tervalon-tmp-" + dead + "-2";
  fs::create_directory(dir / folder);
  fs::create_directory(dir / "sub");
  WriteBytes(dir / "sub" / "precious", "precious");
  fs::create_symlink("sub/precious", dir / link);
  // This name is stale by every rule but lies one level down, so it proves that the removal does
  // not descend into subfolders.
  WriteBytes(dir / "sub" / (".G.srd.tervalon-tmp-" + dead + "-1"), "in a subfolder");

  EXPECT_EQ(SafeFileWriter::RemoveStaleTempFiles(dir.path()), stale.size());
  std::vector<std::string> expected = kept;
  expected.push_back(folder);
  expected.push_back(link);
  expected.push_back("sub");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir.path()), expected);
  EXPECT_EQ(ReadBytes(dir / "sub" / "precious"), "precious");
  EXPECT_EQ(Names(dir / "sub").size(), 2u);
  // A folder that does not exist counts as nothing to remove, not as an error.
  EXPECT_EQ(SafeFileWriter::RemoveStaleTempFiles(dir / "missing"), 0u);
}

}  // namespace
}  // namespace tervalon
