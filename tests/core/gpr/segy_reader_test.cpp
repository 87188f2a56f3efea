/*
 * Reads SEG-Y data from files and from bytes in memory and checks the decoded samples, the counts
 * and the wording of refusals. Good input is compared exactly with listed values; bad input is
 * made by altering one thing in a sound SegyBuilder file. The reader is run with a scan to fill
 * and with a null pointer, which only checks the data, and it has to accept or refuse alike in
 * both modes.
 */
#include "core/gpr/segy_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "gpr/segy_builder.h"
#include "support/temp_dir.h"

namespace tervalon {
namespace {

using test::SegyBuilder;

const std::filesystem::path kSegyData = std::filesystem::path(TERVALON_TEST_DATA) / "segy";

// Returns the values of all traces in one flat vector, so sample j of trace i stands at i * 48 + j
// for the 48-sample files. A file that cannot be opened gives an empty vector, which the caller's
// size check catches.
std::vector<double> ExpectedSamples(const std::string& stem) {
  std::ifstream in(kSegyData / (stem + ".txt"));
  std::vector<double> v;
  std::string line;
  while (std::getline(in, line)) v.push_back(std::stod(line));
  return v;
}

// Every file segyio wrote, one per format: read with every sample equal to what segyio reads.
TEST(SegyReader, ReadsEveryFormatAsSegyioWroteIt) {
  for (const char* stem :
       {"format1_ibm_float", "format2_int32", "format3_int16", "format5_ieee_float", "format8_int8"}) {
    SCOPED_TRACE(stem);
    GPRBScan b;
    // The pass without a scan comes first, so a file that the check alone refuses is reported
    // before anything is built from it.
    const SegyResult check = ReadSegyFile(kSegyData / (std::string(stem) + ".sgy"), nullptr);
    ASSERT_TRUE(check.ok) << check.cause;
    const SegyResult r = ReadSegyFile(kSegyData / (std::string(stem) + ".sgy"), &b);
    ASSERT_TRUE(r.ok) << r.cause;
    EXPECT_EQ(r.traces, 7);
    EXPECT_EQ(r.samples_per_trace, 48);
    EXPECT_EQ(b.ascan_count, 7);
    const std::vector<double> expected = ExpectedSamples(stem);
    // 336 values are needed, and the loop below indexes the vector without a bounds check, so a
    // wrong size has to end the test here.
    ASSERT_EQ(expected.size(), 7u * 48u);
    for (size_t i = 0; i < b.traces.size(); ++i) {
      EXPECT_EQ(b.traces[i].sample_count, 48);
      EXPECT_EQ(b.traces[i].xpos, 0);
      EXPECT_EQ(b.traces[i].pos_format, 0);
      for (size_t j = 0; j < 48; ++j) ASSERT_EQ(b.traces[i].samples[j], expected[i * 48 + j]) << i << "," << j;
    }
  }
}

TEST(SegyReader, SixteenBitSamplesAreSignedBigEndian) {
  SegyBuilder s = SegyBuilder::Int16(1, 3);
  // Three values that expose wrong decoding: FF 9C read low byte first would be -25345, and 80 00
  // taken as unsigned would be 32768 instead of -32768.
  s.traces[0] = {0xFF9C, 0x7FFF, 0x8000};  // FF 9C is -100
  GPRBScan b;
  ASSERT_TRUE(ReadSegyBytes(s.Build(), &b).ok);
  EXPECT_EQ(b.traces[0].samples, (std::vector<double>{-100, 32767, -32768}));
}

TEST(SegyReader, IntegerAndFloatFormatsDecode) {
  // The builder writes just the low bytes that the format needs, so 0x9C in format 8 is one byte,
  // 156 - 256 = -100. The 0.1f row expects the float widened to double, which is not the double
  // 0.1. In the IBM row 0x41100000 the exponent is 0x41 - 64 = 1 in powers of 16 and the fraction
  // 1/16, giving 1.0.
  struct Case {
    int16_t format;
    uint32_t bits;
    double value;
  } cases[] = {
      {2, 0xFFFFFF9Cu, -100},
      {2, 0x80000000u, -2147483648.0},
      {8, 0x9Cu, -100},
      {8, 0x7Fu, 127},
      {5, SegyBuilder::FloatBits(-1.5f), -1.5},
      {5, SegyBuilder::FloatBits(0.1f), static_cast<double>(0.1f)},
      {1, 0xC276A000u, -118.625},  // the IBM example of the SEG-Y standard
      {1, 0x41100000u, 1.0},
      {1, 0x00000000u, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    SegyBuilder s;
    s.format = c.format;
    s.samples_per_trace = 1;
    s.traces = {{c.bits}};
    GPRBScan b;
    const SegyResult r = ReadSegyBytes(s.Build(), &b);
    ASSERT_TRUE(r.ok) << r.cause;
    EXPECT_EQ(b.traces[0].samples[0], c.value);
  }
}

TEST(SegyReader, ExtendedHeaderMovesTheFirstTraceTo6800) {
  SegyBuilder s = SegyBuilder::Int16(2, 4);
  s.extended_headers = 1;
  const std::string bytes = s.Build();
  // One extended header adds 3200 bytes to the 3600, and each trace takes a 240-byte header and
  // four 2-byte samples.
  ASSERT_EQ(bytes.size(), 6800u + 2 * (240 + 8));
  GPRBScan b;
  const SegyResult r = ReadSegyBytes(bytes, &b);
  ASSERT_TRUE(r.ok) << r.cause;
  // The second trace is checked because its values are right only if both the start and the length
  // of the first were right.
  EXPECT_EQ(b.traces[1].samples, (std::vector<double>{10, 11, 12, 13}));
}

// A file without traces is valid to the reader, which reports zero traces; refusing it is left to
// the import, with its NoTraces result.
TEST(SegyReader, HeadersOnlyFileReadsWithNoTraces) {
  const std::string bytes = SegyBuilder::Int16(0, 4).Build();
  ASSERT_EQ(bytes.size(), 3600u);
  GPRBScan b;
  const SegyResult r = ReadSegyBytes(bytes, &b);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.traces, 0);
  EXPECT_TRUE(b.traces.empty());
}

// One bad file: `what` labels it in failure output, and `cause` is a part of the message the
// reader must give.
struct Hostile {
  const char* what;
  std::string bytes;
  const char* cause;
};

std::vector<Hostile> HostileFiles() {
  std::vector<Hostile> v;
  const SegyBuilder good = SegyBuilder::Int16(3, 512);
  // Edits a copy of the good file, so the changes of one case do not carry over to the next.
  auto with = [&](auto edit) {
    SegyBuilder s = good;
    edit(s);
    return s.Build();
  };
  v.push_back(
      {"shorter than its headers", std::string(3599, '\0'), "shorter than the 3600 bytes of its headers (3599 bytes)"});
  v.push_back({"format 4", with([](SegyBuilder& s) { s.format = 4; }), "data sample format code 4"});
  v.push_back({"format 6", with([](SegyBuilder& s) { s.format = 6; }), "data sample format code 6"});
  v.push_back({"feet", with([](SegyBuilder& s) { s.measurement = 2; }), "measurement system 2 (feet), not 1 (metres)"});
  v.push_back({"no system", with([](SegyBuilder& s) { s.measurement = 0; }), "measurement system 0, not 1 (metres)"});
  v.push_back({"0 samples", with([](SegyBuilder& s) { s.samples_per_trace = 0; }),
               "samples per trace 0 (1 to 32767 are read)"});
  // The field is read as unsigned, so -1 appears as 65535 in the message and is over the limit of
  // 32767.
  v.push_back({"65535 samples, short file", with([](SegyBuilder& s) { s.samples_per_trace = -1; }),
               "samples per trace 65535 (1 to 32767 are read)"});
  // The third trace has no count of its own and falls back to 512, so the second is the only one
  // that disagrees.
  v.push_back({"511 in a file of 512", with([](SegyBuilder& s) {
                 s.trace_sample_counts = {512, 511};
               }),
               "trace 2 declares 511 samples, the file header 512"});
  // File header and first trace header agree on 32767, so the count check passes and the length
  // has to stop it: the samples need 65534 bytes, and the whole file has 3600 + 3 * (240 + 1024) =
  // 7392.
  v.push_back({"32767 samples, short file", with([](SegyBuilder& s) {
                 s.samples_per_trace = 32767;
                 s.trace_sample_counts = {32767};
               }),
               "trace 1 is cut short by the end of the file"});
  std::string beyond = good.Build();  // traces where the extended headers would be
  // Patched into the finished bytes, because Build would append the five blocks if the field were
  // set. They would end at 3600 + 5 * 3200 = 19600, far past the 7392 bytes there are.
  SegyBuilder::Put16(beyond, 3504, 5);
  v.push_back({"extended headers beyond the file", beyond, "5 extended textual headers run past the end of the file"});
  v.push_back({"variable extended headers", with([](SegyBuilder& s) { s.extended_headers = -1; }),
               "a variable number of extended textual headers (-1)"});
  std::string cut = good.Build();
  cut.pop_back();
  v.push_back({"shortened by one byte", cut, "trace 3 is cut short by the end of the file"});
  // Fewer than 240 bytes after the last trace count as a fourth header that is cut short; they are
  // not ignored as padding.
  std::string partial = good.Build() + std::string(100, '\0');
  v.push_back({"trace bytes not dividing", partial, "the header of trace 4 is cut short by the end of the file"});
  std::string two = good.Build() + std::string(2, '\0');
  v.push_back({"two bytes after the last trace", two, "the header of trace 4 is cut short by the end of the file"});
  return v;
}

TEST(SegyReader, RefusesHostileFilesWithTheirCause) {
  for (const Hostile& h : HostileFiles()) {
    SCOPED_TRACE(h.what);
    for (bool build : {false, true}) {
      GPRBScan b;
      const SegyResult r = ReadSegyBytes(h.bytes, build ? &b : nullptr);
      EXPECT_FALSE(r.ok);
      EXPECT_FALSE(r.cause.empty());
      if (*h.cause) {
        EXPECT_NE(r.cause.find(h.cause), std::string::npos) << r.cause;
      }
    }
  }
  // The extended headers are refused before anything is skipped or reserved.
  SegyBuilder s = SegyBuilder::Int16(1, 4);
  s.extended_headers = 32767;
  // Build really appends 32767 * 3200 blanks, and the cut back to 3600 bytes leaves only the claim
  // in the header.
  const std::string bytes = s.Build().substr(0, 3600);
  EXPECT_EQ(ReadSegyBytes(bytes, nullptr).cause, "32767 extended textual headers run past the end of the file");
}

// The bad value follows a good 1.0, so the message must count samples from 1. No scan is passed,
// which shows that sample values are examined even when the file is only being checked.
TEST(SegyReader, RefusesFloatsThatAreNoNumbers) {
  struct Case {
    int16_t format;
    uint32_t bits;
    const char* cause;
  } cases[] = {
      {5, 0x7FC00000u, "sample 2 of trace 1 is not a number (NaN)"},
      {5, 0x7F800000u, "sample 2 of trace 1 is infinite"},
      {5, 0xFF800000u, "sample 2 of trace 1 is infinite"},
  };
  for (const Case& c : cases) {
    SegyBuilder s;
    s.format = c.format;
    s.samples_per_trace = 2;
    s.traces = {{SegyBuilder::FloatBits(1.0f), c.bits}};
    EXPECT_EQ(ReadSegyBytes(s.Build(), nullptr).cause, c.cause);
  }
}

TEST(SegyReader, MissingFileIsRefused) {
  test::TempDir dir;
  EXPECT_EQ(ReadSegyFile(dir / "none.sgy", nullptr).cause, "no such file");
  EXPECT_EQ(ReadSegyFile(dir.path(), nullptr).cause, "not a regular file");
}

}  // namespace
}  // namespace tervalon
