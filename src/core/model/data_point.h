#pragma once
// One cell of a data grid: a reading in hundredths, its state, and the colour the display gave it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace tervalon {

// Cell states. Only valid cells take part in any calculation.
inline constexpr int32_t kCellValid = 0;    // holds a reading
inline constexpr int32_t kCellEmpty = 1;    // no reading yet
inline constexpr int32_t kCellInvalid = 2;  // a position marked as having no usable reading ("X")

struct DataPoint {
  int32_t value = 0;  // the reading x 100 (12.34 is 1234); meaningful only in state kCellValid
  int32_t state = kCellEmpty;
  uint32_t colour = 0;  // display colour, computed by the display processes; never stored in files

  friend bool operator==(const DataPoint&, const DataPoint&) = default;
};

static_assert(sizeof(DataPoint) == 12, "a grid costs 12 bytes per cell");

// The allocator of a grid's cell store. Cells made by count ("n cells") are left unwritten: their
// owner writes every one of them itself, large grids on several threads, so that a fresh grid's
// memory is touched once, in parallel, rather than filled on one thread and then overwritten.
// Cells made from a value (copies, push_back) are constructed as usual.
template <class T>
struct UnfilledAllocator {
  using value_type = T;
  UnfilledAllocator() = default;
  template <class U>
  explicit UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
  template <class U>
  void construct(U*) noexcept {}  // written by the owner
  template <class U, class A, class... More>
  void construct(U* p, A&& a, More&&... more) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a), std::forward<More>(more)...);
  }
  friend bool operator==(const UnfilledAllocator&, const UnfilledAllocator&) noexcept { return true; }
};

// A grid's cells. Whoever sizes one by count (constructor or resize) writes every new cell.
using CellStore = std::vector<DataPoint, UnfilledAllocator<DataPoint>>;

}  // namespace tervalon
