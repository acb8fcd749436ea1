#include "platform/zun/Type.h"

#include <vector>

#include "platform/Mempa.h"

namespace Zun {
namespace {

struct Registry {
  std::map<Dovel::String, const TypeInfo*, std::less<>> byName;
  std::vector<const TypeInfo*> everAllocated;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

const TypeInfo* findType(std::string_view name) {
  const auto found = registry().byName.find(name);
  return found == registry().byName.end() ? nullptr : found->second;
}

std::map<Dovel::String, std::size_t> liveObjects() {
  std::map<Dovel::String, std::size_t> live;
  for (const TypeInfo* type : registry().everAllocated) {
    const std::size_t count = type->tracker.allocations - type->tracker.deallocations;
    if (count != 0) live[type->name] += count;
  }
  return live;
}

void* Impl::allocate(TypeInfo& type, std::size_t size, Storage storage) {
  void* object = storage == Storage::slab ? Mempa::slabAlloc(size) : ::operator new(size);
  if (type.tracker.allocations++ == 0) registry().everAllocated.push_back(&type);
  return object;
}

void Impl::deallocate(TypeInfo& type, void* object, std::size_t size, Storage storage) noexcept {
  ++type.tracker.deallocations;
  storage == Storage::slab ? Mempa::slabFree(object, size) : ::operator delete(object);
}

void Impl::registerName(std::string_view name, const TypeInfo& type) {
  registry().byName.emplace(name, &type);
}

}  // namespace Zun
