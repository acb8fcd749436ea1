// DMA memory: named cells that outlive the process. Each is a mapped file of this supervisor's
// cell in the state directory, so a store is kept even if the process is killed right after it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dmamem_lib {

struct Manager {
  /// The owner name for this process's cells; may be null.
  static inline const char* agentName = nullptr;

  /// Cuts every mapping off from its file, as the death of the process would. The memory stays
  /// usable, but what is written to it from now on is lost.
  static void abandonMappings();
  /// Nothing may point into a cell any more.
  static void unmapAll();
};

}  // namespace dmamem_lib

/// Finds the cell or makes it, zero-filled and with its space reserved. On failure it traces the
/// path and the reason, and returns 0.
std::uintptr_t dmamem_alloc_func(const char* name, std::size_t size, const char* owner, int flags);

/// Maps `length` bytes of the cell from `offset` on; a length of 0 maps all the rest. Returns null
/// on failure.
void* dmamem_map(const char* name, int writable, std::size_t offset, std::size_t length);
