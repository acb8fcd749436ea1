// The slab allocator behind every reference-counted object.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace Mempa {

/// Carves blocks out of large slabs and recycles them through one free list per size class.
/// Slabs go back to the system only with the pool.
class Pool {
 public:
  void* allocate(std::size_t size);
  /// `size` must be the one that `block` was allocated with.
  void deallocate(void* block, std::size_t size) noexcept;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  static constexpr std::size_t granule = alignof(std::max_align_t);
  static constexpr std::size_t largestBlock = 2048;
  static constexpr std::size_t slabSize = 65536;

  static std::size_t granulesFor(std::size_t size) { return (size + granule - 1) / granule; }

  std::array<FreeBlock*, largestBlock / granule + 1> freeLists_{};
  std::vector<std::unique_ptr<std::byte[]>> slabs_;
  std::size_t usedOfLastSlab_ = slabSize;
};

/// Memory for one object from the process's pool. Under AddressSanitizer each object is a heap
/// block of its own instead, so that overruns, stale pointers and leaks stay visible.
void* slabAlloc(std::size_t size);
void slabFree(void* block, std::size_t size) noexcept;

}  // namespace Mempa
