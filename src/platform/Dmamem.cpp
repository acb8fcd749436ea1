/*
 * Backs each named cell with a file that is created and sized first and then mapped shared, so
 * that stores go to the file itself. Allocation must come before mapping, because mapping does not
 * create a file. Each successful mapping is recorded in one process-wide list, through which the
 * manager later replaces or removes them all.
 */
#include "platform/Dmamem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/Cell.h"
#include "platform/Pairlog.h"

ZUN_UNIT(Dmamem)

namespace {

std::vector<std::span<std::byte>> mappings;

std::filesystem::path fileOf(const char* name) {
  return Platform::environment().statePath(Cell::path(Zun::text("dma/", name), Cell::own));
}

// Returns 0 or the error number. Setting the size alone would leave a hole, and on a full disk the
// first store into a mapped hole is a SIGBUS.
int reserve(const std::filesystem::path& path, std::size_t size) {
  std::error_code noDirectory;
  create_directories(path.parent_path(), noDirectory);
  if (noDirectory) return noDirectory.value();
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (file < 0) return errno;
  // Returns its error instead of setting errno. It never shrinks or clears a file that is already
  // there, so an existing cell keeps its contents.
  const int error = posix_fallocate(file, 0, static_cast<off_t>(size));
  close(file);
  return error;
}

}  // namespace

std::uintptr_t dmamem_alloc_func(const char* name, std::size_t size, const char* owner, int) {
  TRACE_PLAIN(3, "dmamem_alloc_func ", name, " for ", owner);
  const std::filesystem::path path = fileOf(name);
  const int error = reserve(path, size);
  if (error) TRACE_PLAIN(0, path.native(), ": cannot be made: ", std::strerror(error));
  return error ? 0 : 1;
}

void* dmamem_map(const char* name, int writable, std::size_t offset, std::size_t length) {
  const int file = open(fileOf(name).c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (file < 0) return nullptr;
  // In a file of 12288 bytes with an offset of 4096, a length of 0 becomes 8192.
  if (length == 0) length = static_cast<std::size_t>(lseek(file, 0, SEEK_END)) - offset;
  void* memory = mmap(nullptr, length, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, file,
                      static_cast<off_t>(offset));
  close(file);
  if (memory == MAP_FAILED) return nullptr;
  mappings.emplace_back(static_cast<std::byte*>(memory), length);
  return memory;
}

void dmamem_lib::Manager::abandonMappings() {
  for (const std::span<std::byte> mapping : mappings) {
    // MAP_FIXED swaps the pages at the same address, so pointers into the cell stay valid but see
    // zeros from here on.
    const void* replaced = mmap(mapping.data(), mapping.size(), PROT_READ | PROT_WRITE,
                                MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ZUN_ASSERT(replaced == mapping.data());
  }
}

void dmamem_lib::Manager::unmapAll() {
  for (const std::span<std::byte> mapping : mappings) munmap(mapping.data(), mapping.size());
  mappings.clear();
}
