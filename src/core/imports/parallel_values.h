#pragma once
// The values of a gridded text file's body, parsed over several threads: the text is cut into
// parts at blanks, each part's values are counted, and then each part stores its values from the
// index its predecessors end at. Order and results are those of reading the values one by one.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string_view>
#include <thread>
#include <vector>

#include "core/imports/grid_text_reader.h"

namespace tervalon {

namespace parallel_values_detail {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Calls `take(token)` for each value of `text`; false at a NUL byte or an over-long value.
template <typename Take>
bool ForEachValue(std::string_view text, Take&& take) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    while (p < end && IsBlank(*p)) ++p;
    if (p == end) return true;
    const char* start = p;
    while (p < end && !IsBlank(*p)) {
      if (*p == '\0') return false;
      ++p;
    }
    if (static_cast<size_t>(p - start) > GridTextReader::kMaxToken) return false;
    take(std::string_view(start, static_cast<size_t>(p - start)));
  }
}

}  // namespace parallel_values_detail

// Runs `store(index, token)` for every blank-separated value of `text`, index `first` upwards,
// and sets `stored` to the number of values. False when more than `limit` - `first` values are
// found, or a NUL byte or a value longer than GridTextReader::kMaxToken: the caller then reads
// the file one value at a time for the cause. `store` is called from several threads at once,
// each time with a different index.
template <typename Store>
bool StoreValuesInParallel(std::string_view text, size_t first, size_t limit, const Store& store, size_t& stored) {
  using parallel_values_detail::ForEachValue;
  using parallel_values_detail::IsBlank;
  constexpr size_t kPartBytes = size_t{1} << 20;
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  const size_t parts = std::clamp<size_t>(text.size() / kPartBytes, 1, std::min(8u, hw));
  stored = 0;

  // Part k runs from cut[k] to cut[k + 1]; every cut but the ends lies on a blank.
  std::vector<size_t> cut(parts + 1, text.size());
  cut[0] = 0;
  for (size_t k = 1; k < parts; ++k) {
    size_t c = std::max(cut[k - 1], text.size() / parts * k);
    while (c < text.size() && !IsBlank(text[c])) ++c;
    cut[k] = c;
  }
  const auto part = [&](size_t k) { return text.substr(cut[k], cut[k + 1] - cut[k]); };
  const auto each_part = [&](auto&& body) {
    std::vector<std::jthread> workers;
    workers.reserve(parts - 1);
    for (size_t k = 1; k < parts; ++k) workers.emplace_back([&, k] { body(k); });
    body(0);
  };
  std::vector<size_t> counts(parts, 0);
  std::atomic<bool> bad{false};
  if (parts > 1) {
    each_part([&](size_t k) {
      size_t n = 0;
      if (!ForEachValue(part(k), [&](std::string_view) { ++n; })) bad = true;
      counts[k] = n;
    });
    size_t total = 0;
    for (size_t n : counts) total += n;
    if (bad || total > limit - first) return false;
  } else {
    counts[0] = limit - first;  // checked as it goes
  }
  std::vector<size_t> from(parts, first);
  for (size_t k = 1; k < parts; ++k) from[k] = from[k - 1] + counts[k - 1];
  std::vector<size_t> done(parts, 0);
  each_part([&](size_t k) {
    size_t i = from[k];
    const size_t end = from[k] + counts[k];
    if (!ForEachValue(part(k),
                      [&](std::string_view token) {
                        if (i < end) store(i, token);
                        ++i;
                      }) ||
        i > end)
      bad = true;
    done[k] = i - from[k];
  });
  if (bad) return false;
  for (size_t n : done) stored += n;
  return true;
}

}  // namespace tervalon
