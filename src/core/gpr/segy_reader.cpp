/*
 * Decodes a SEG-Y file into a profile, or only checks it when no profile is asked for. ReadSegy
 * does both over a Source, so a file and bytes in memory take the same path: headers, extended
 * headers stepped over, then one trace at a time to the end. It reads strictly forward, and the
 * sample count and format from the file header fix the size of every trace. A mismatch ends the
 * read through Refuse, which keeps the header values found so far. The profile may then hold the
 * traces built before the refusal, so use it only when ok is set.
 */
#include "core/gpr/segy_reader.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "core/model/numbers.h"

namespace tervalon {

namespace {

// Bytes in order from a file (buffered) or from memory.
class Source {
 public:
  virtual ~Source() = default;
  // Copies up to n bytes; gives how many there were.
  virtual size_t ReadUpTo(uint8_t* dst, size_t n) = 0;
  // Bytes from the read position to the end.
  virtual uint64_t Remaining() const = 0;
  // A short read has still used up the bytes that were there, so a caller cannot try again.
  bool Read(uint8_t* dst, size_t n) { return ReadUpTo(dst, n) == n; }
};

// Holds a view and not a copy, so the bytes must outlive the source. pos_ never passes the size,
// which keeps the unsigned subtractions below from wrapping.
class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  size_t ReadUpTo(uint8_t* dst, size_t n) override {
    n = std::min(n, bytes_.size() - pos_);
    std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  uint64_t Remaining() const override { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

// Owns the stream and closes it, so hand it on by reference and do not copy it. Check IsOpen
// before reading, because ReadUpTo uses the stream untested.
class FileSource : public Source {
 public:
  explicit FileSource(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "rb")) {
    std::error_code ec;
    if (file_) size_ = std::filesystem::file_size(path, ec);
    // The size serves only Remaining, that is the limits and the reserve in ReadSegy; how much is
    // really read is decided by fread.
    if (ec) size_ = 0;
  }
  ~FileSource() override {
    if (file_) std::fclose(file_);
  }
  bool IsOpen() const { return file_ != nullptr; }
  size_t ReadUpTo(uint8_t* dst, size_t n) override {
    const size_t got = std::fread(dst, 1, n, file_);
    pos_ += got;
    return got;
  }
  // A file that grows after opening can be read past the size noted then; this gives 0 instead of
  // a wrapped difference.
  uint64_t Remaining() const override { return size_ > pos_ ? size_ - pos_ : 0; }

 private:
  std::FILE* file_;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
};

int16_t Be16(const uint8_t* p) {
  // Joined as unsigned and only then taken as signed: the bytes FF FE give -2.
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1]));
}
uint32_t Be32(const uint8_t* p) {
  // Each of the upper bytes is widened before its shift, since a promoted int shifted by 24 could
  // run into the sign bit.
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// One sample of a format as a double; false for a NaN or infinite float.
bool DecodeSample(const uint8_t* p, int16_t format, double& v) {
  switch (format) {
    case kSegyIbmFloat:
      // Needs no finite test: the format has no NaN or infinity, and its largest value, about
      // 7.2e75, fits a double and stays below kMaxSampleMagnitude.
      v = IbmFloatToDouble(Be32(p));
      return true;
    case kSegyInt32:
      v = static_cast<int32_t>(Be32(p));
      return true;
    case kSegyInt16:
      v = Be16(p);
      return true;
    case kSegyIeeeFloat:
      // v is set even when false is returned, because ReadSegy looks at it to tell a NaN from an
      // infinity in its message.
      v = std::bit_cast<float>(Be32(p));
      return std::isfinite(v);
    default:  // kSegyInt8
      v = static_cast<int8_t>(p[0]);
      return true;
  }
}

SegyResult Refuse(SegyResult r, std::string cause) {
  r.ok = false;
  r.cause = std::move(cause);
  return r;
}

std::string TraceName(int32_t index) {
  return "trace " + FormatInt(index + 1);
}

SegyResult ReadSegy(Source& src, GPRBScan* build) {
  SegyResult r;
  // Emptied before the first check, so a refused header does not leave the traces of an earlier
  // read behind.
  if (build) *build = GPRBScan();
  std::vector<uint8_t> header(kSegyTextHeaderBytes + kSegyFileHeaderBytes);
  // Taken before the read moves the position, so the message can give the whole size.
  const uint64_t size = src.Remaining();
  if (!src.Read(header.data(), header.size()))
    return Refuse(r, "the file is shorter than the 3600 bytes of its headers (" + FormatInt(size) + " bytes)");
  const uint8_t* fh = header.data() + kSegyTextHeaderBytes;
  // Offsets count from 0 at the start of the binary header: 24 here is what the SEG-Y standard
  // calls bytes 3225 and 3226.
  r.sample_interval = Be16(fh + 16);
  r.samples_per_trace = Be16(fh + 20);
  r.format_code = Be16(fh + 24);
  const int16_t measurement = Be16(fh + 54);
  r.extended_headers = Be16(fh + 304);
  // The count is read as signed, so 32768 and above arrive negative and are refused along with 0.
  // The cast shows them as stored: 40000 is read as -25536 and reported as 40000.
  if (r.samples_per_trace <= 0)
    return Refuse(
        r, "samples per trace " + FormatInt(static_cast<uint16_t>(r.samples_per_trace)) + " (1 to 32767 are read)");
  const int bytes = SegySampleBytes(r.format_code);
  if (bytes == 0) return Refuse(r, "data sample format code " + FormatInt(r.format_code));
  if (measurement != 1)
    return Refuse(
        r, "measurement system " + FormatInt(measurement) + (measurement == 2 ? " (feet)" : "") + ", not 1 (metres)");
  if (r.extended_headers < 0)
    return Refuse(r, "a variable number of extended textual headers (" + FormatInt(r.extended_headers) + ")");
  const uint64_t extended = static_cast<uint64_t>(r.extended_headers) * kSegyExtendedHeaderBytes;
  // Checked before the loop that steps over these headers, which is why the loop does not test its
  // reads.
  if (extended > src.Remaining())
    return Refuse(r, FormatInt(r.extended_headers) + " extended textual headers run past the end of the file");
  std::vector<uint8_t> skip(kSegyExtendedHeaderBytes);
  for (int i = 0; i < r.extended_headers; ++i) src.Read(skip.data(), skip.size());

  const size_t data_bytes = static_cast<size_t>(r.samples_per_trace) * bytes;
  const uint64_t trace_bytes = kSegyTraceHeaderBytes + data_bytes;
  // For 1000 samples of 4 bytes a trace takes 240 + 4000 = 4240 bytes, so 42400 remaining bytes
  // hold 10. A partial trace at the end is rounded away here and found by the loop below.
  const uint64_t whole_traces = src.Remaining() / trace_bytes;
  if (whole_traces > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    return Refuse(r, "more traces than a profile can hold");
  if (build) build->traces.reserve(whole_traces);  // what the file's size holds, never more

  std::vector<uint8_t> trace(trace_bytes);
  for (;;) {
    // A small first read separates the two endings: no bytes means the last trace was complete, 1
    // to 3 bytes mean a header that was cut off.
    const size_t got = src.ReadUpTo(trace.data(), 4);
    if (got == 0) break;  // the end of the file at a trace boundary: the traces are complete
    if (got < 4 || !src.Read(trace.data() + 4, kSegyTraceHeaderBytes - 4))
      return Refuse(r, "the header of " + TraceName(r.traces) + " is cut short by the end of the file");
    const int16_t declared = Be16(trace.data() + 114);
    // The buffer and the step to the next trace are sized from the file header, so a trace of
    // another length would put every later one out of place.
    if (declared != r.samples_per_trace)
      return Refuse(r, TraceName(r.traces) + " declares " + FormatInt(static_cast<uint16_t>(declared)) +
                           " samples, the file header " + FormatInt(r.samples_per_trace));
    uint8_t* data = trace.data() + kSegyTraceHeaderBytes;
    if (!src.Read(data, data_bytes)) return Refuse(r, TraceName(r.traces) + " is cut short by the end of the file");
    GPRAScan* out = nullptr;
    if (build) {
      // Used only within this pass: a later emplace_back may move the traces if the file holds
      // more of them than were reserved.
      out = &build->traces.emplace_back();
      out->sample_count = r.samples_per_trace;
      out->samples.resize(r.samples_per_trace);
    }
    for (int j = 0; j < r.samples_per_trace; ++j) {
      double v = 0;
      if (!DecodeSample(data + static_cast<size_t>(j) * bytes, r.format_code, v))
        return Refuse(r, "sample " + FormatInt(j + 1) + " of " + TraceName(r.traces) + " is " +
                             (std::isnan(v) ? "not a number (NaN)" : "infinite"));
      if (out) out->samples[j] = v;
    }
    // Counted only once the trace is fully decoded. Until then r.traces is its index from 0, and
    // after a refusal it is the number of complete traces.
    ++r.traces;
  }
  if (build) build->ascan_count = r.traces;
  r.ok = true;
  return r;
}

}  // namespace

// 0 marks a format that is not read, and ReadSegy refuses it before using the size. A new format
// needs a case here and one in DecodeSample, whose default decodes single bytes.
int SegySampleBytes(int format_code) {
  switch (format_code) {
    case kSegyIbmFloat:
    case kSegyInt32:
    case kSegyIeeeFloat:
      return 4;
    case kSegyInt16:
      return 2;
    case kSegyInt8:
      return 1;
    default:
      return 0;
  }
}

double IbmFloatToDouble(uint32_t bits) {
  // sign, excess-64 exponent of 16, 24-bit fraction: (-1)^s x 0.f x 16^(e - 64)
  const double fraction = static_cast<double>(bits & 0x00FFFFFFu);
  const int exponent = static_cast<int>((bits >> 24) & 0x7F) - 64;
  // 16 is 2^4, hence 4 * exponent, and the -24 turns the integer fraction into 0.f. For 0x42640000
  // the exponent is 66 - 64 = 2 and the fraction 6553600, so v = 6553600 / 2^16 = 100; 0xC2640000
  // gives -100.
  const double v = std::ldexp(fraction, 4 * exponent - 24);
  return (bits & 0x80000000u) ? -v : v;
}

SegyResult ReadSegyFile(const std::filesystem::path& path, GPRBScan* build) {
  std::error_code ec;
  // Tested before opening, because on Linux fopen can succeed on a directory. The early returns
  // here empty `build` themselves, as ReadSegy would have done.
  if (!std::filesystem::is_regular_file(path, ec)) {
    SegyResult r;
    r.cause = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    if (build) *build = GPRBScan();
    return r;
  }
  FileSource src(path);
  if (!src.IsOpen()) {
    SegyResult r;
    r.cause = "cannot be read";
    if (build) *build = GPRBScan();
    return r;
  }
  return ReadSegy(src, build);
}

// The bytes need to last only for this call, since `build` receives decoded values and keeps no
// view of them.
SegyResult ReadSegyBytes(std::string_view bytes, GPRBScan* build) {
  MemorySource src(bytes);
  return ReadSegy(src, build);
}

}  // namespace tervalon
