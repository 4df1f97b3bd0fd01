#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace kr {

// Allocates on cache-line boundaries. FFTW runs about a tenth faster on such
// arrays than on the 16-byte alignment of the general heap, whose large
// blocks start 16 bytes into a page.
template <typename T> struct AlignedAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};

  AlignedAllocator() = default;
  template <typename U> AlignedAllocator(const AlignedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, kAlignment); }

  template <typename U> bool operator==(const AlignedAllocator<U>&) const noexcept { return true; }
};

// The arrays a transform reads and writes.
template <typename T> using AlignedVector = std::vector<T, AlignedAllocator<T>>;

} // namespace kr
