#pragma once
// SEG-Y bytes made by hand for the reader's tests: a file header with the fields the reader looks
// at, then traces of big-endian samples. Each field can be spoiled to make a hostile file.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tervalon::test {

struct SegyBuilder {
  int16_t samples_per_trace = 4;
  int16_t format = 3;
  int16_t measurement = 1;
  int16_t extended_headers = 0;
  int16_t interval = 100;
  std::vector<std::vector<uint32_t>> traces;  // raw sample bits, the low `bytes` bytes used
  std::vector<int16_t> trace_sample_counts;   // per trace; samples_per_trace where not given

  static void Put16(std::string& s, size_t at, int16_t v) {
    s[at] = static_cast<char>((v >> 8) & 0xFF);
    s[at + 1] = static_cast<char>(v & 0xFF);
  }
  static void Put(std::string& s, uint32_t v, int bytes) {
    for (int b = bytes - 1; b >= 0; --b) s.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
  }
  static uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  }
  int Bytes() const { return format == 3 ? 2 : format == 8 ? 1 : 4; }

  std::string Build() const {
    std::string s(3600, '\0');
    Put16(s, 3216, interval);
    Put16(s, 3220, samples_per_trace);
    Put16(s, 3224, format);
    Put16(s, 3254, measurement);
    Put16(s, 3504, extended_headers);
    if (extended_headers > 0) s.append(static_cast<size_t>(extended_headers) * 3200, ' ');
    for (size_t i = 0; i < traces.size(); ++i) {
      std::string header(240, '\0');
      Put16(header, 114, i < trace_sample_counts.size() ? trace_sample_counts[i] : samples_per_trace);
      s += header;
      for (uint32_t v : traces[i]) Put(s, v, Bytes());
    }
    return s;
  }
  // `count` traces of 16-bit samples i * 10 + j.
  static SegyBuilder Int16(int count, int16_t samples) {
    SegyBuilder b;
    b.samples_per_trace = samples;
    for (int i = 0; i < count; ++i) {
      std::vector<uint32_t> t;
      for (int j = 0; j < samples; ++j) t.push_back(static_cast<uint16_t>(i * 10 + j));
      b.traces.push_back(t);
    }
    return b;
  }
};

}  // namespace tervalon::test
