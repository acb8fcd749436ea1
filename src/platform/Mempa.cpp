/*
 * Serves small blocks from the free list of their size class, or else from the end of the newest
 * slab, and leaves large ones to the global heap. The size passed to a free selects the way back,
 * so it must match the allocation.
 */
#include "platform/Mempa.h"

#include <new>

namespace Mempa {
namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif

// Never destroyed: static objects of other libraries may free into it until the process ends.
Pool& processPool() {
  static Pool& pool = *new Pool;
  return pool;
}

}  // namespace

void* Pool::allocate(std::size_t size) {
  if (size > largestBlock) return ::operator new(size);
  FreeBlock*& freeList = freeLists_[granulesFor(size)];
  if (FreeBlock* block = freeList) {
    freeList = block->next;
    return block;
  }
  // Whole granules keep the next block aligned: with a granule of 16, a request for 20 bytes takes
  // 32.
  const std::size_t blockSize = granulesFor(size) * granule;
  // The counter starts at slabSize, so the very first request makes a slab.
  if (usedOfLastSlab_ + blockSize > slabSize) {
    slabs_.push_back(std::make_unique_for_overwrite<std::byte[]>(slabSize));
    usedOfLastSlab_ = 0;
  }
  void* block = &slabs_.back()[usedOfLastSlab_];
  usedOfLastSlab_ += blockSize;
  return block;
}

void Pool::deallocate(void* block, std::size_t size) noexcept {
  if (size > largestBlock) return ::operator delete(block);
  FreeBlock*& freeList = freeLists_[granulesFor(size)];
  freeList = new (block) FreeBlock{freeList};
}

void* slabAlloc(std::size_t size) {
  return pooled ? processPool().allocate(size) : ::operator new(size);
}

void slabFree(void* block, std::size_t size) noexcept {
  pooled ? processPool().deallocate(block, size) : ::operator delete(block);
}

}  // namespace Mempa
