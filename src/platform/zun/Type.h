// Type data, allocation tracking and the type registry.
#pragma once

#include <any>
#include <cstddef>
#include <map>
#include <span>
#include <string_view>
#include <utility>

#include "platform/Dovel.h"
#include "platform/zun/Errors.h"

namespace Zun {

class Entity;
struct EntityCodec;

struct AllocTrackTypeInfo {
  std::size_t allocations = 0;
  std::size_t deallocations = 0;
};

using ConstructorArgs = std::span<const std::any>;

/// The one record of a type. Registration fills in what the name alone does not give.
struct TypeInfo {
  const char* name;
  AllocTrackTypeInfo tracker{};
  /// Makes an entity of this type; null if the type cannot be made from a name.
  Dovel::Ptr<Entity> (*newEntityForDir)(const Dovel::String& name, ConstructorArgs) = nullptr;
  bool (*isInstance)(const Dovel::Node&) = nullptr;
  /// Null unless the type can live in the state database.
  const EntityCodec* codec = nullptr;
};

/// The registered type of that name, or null.
const TypeInfo* findType(std::string_view name);

/// How many objects are alive, by type name; types without any are left out.
std::map<Dovel::String, std::size_t> liveObjects();

enum class Storage { slab, heap };

namespace Impl {

void* allocate(TypeInfo& type, std::size_t size, Storage storage);
void deallocate(TypeInfo& type, void* object, std::size_t size, Storage storage) noexcept;
void registerName(std::string_view name, const TypeInfo& type);

/// Attributes number themselves: each declares an overload of `zunCount` one rank above the last,
/// and overload resolution finds the highest so far.
template <int N>
struct Rank : Rank<N - 1> {
  static constexpr int value = N;
};
template <>
struct Rank<0> {
  static constexpr int value = 0;
};
using TopRank = Rank<32>;

template <int N>
struct Index {};

}  // namespace Impl

/// Calls `visit(name, attribute, pointer to member)` for each attribute of `T`, in order.
template <class T, class Visitor>
void forEachAttribute(Visitor&& visit) {
  constexpr int count = decltype(T::zunCount(Impl::TopRank{}))::value;
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (T::zunDescribe(Impl::Index<I + 1>{}, visit), ...);
  }
  (std::make_integer_sequence<int, count>{});
}

/// Enters a unit's types into the registry when its library is loaded.
template <class... Types>
class TypeModule {
 public:
  TypeModule() { (enter<Types>(), ...); }

 private:
  template <class T>
  static void enter() {
    if constexpr (std::derived_from<T, Dovel::Node>) {
      T::zunType.isInstance = [](const Dovel::Node& node) {
        return dynamic_cast<const T*>(&node) != nullptr;
      };
    }
    if constexpr (std::derived_from<T, Entity> && std::constructible_from<T, Dovel::String>) {
      T::zunType.newEntityForDir = [](const Dovel::String& name, ConstructorArgs args) {
        if (!args.empty()) throwNewEntityArgsException(T::zunType.name);
        return Dovel::Ptr<Entity>(Dovel::make<T>(name));
      };
    }
    Impl::registerName(T::zunType.name, T::zunType);
  }
};

/// Registers a second name for a type.
struct TypeAlias {
  TypeAlias(std::string_view name, const TypeInfo& type) { Impl::registerName(name, type); }
};

}  // namespace Zun

// The last two declarations open the overload sets that each attribute adds to.
#define ZUN_IMPL_NAMED(Namespace, Name)                                    \
 public:                                                                   \
  using Self = Name;                                                       \
  [[maybe_unused]] static constexpr const char* zunClassName = #Name "::"; \
  static inline constinit Zun::TypeInfo zunType{#Namespace "::" #Name};    \
  static Zun::Impl::Rank<0> zunCount(Zun::Impl::Rank<0>);                  \
  static void zunDescribe(Zun::Impl::Index<0>);

#define ZUN_IMPL_TYPE(Namespace, Name, storage)                 \
  ZUN_IMPL_NAMED(Namespace, Name)                               \
  const Zun::TypeInfo& typeData() const override {              \
    return zunType;                                             \
  }                                                             \
  static void* operator new(std::size_t size) {                 \
    return Zun::Impl::allocate(zunType, size, storage);         \
  }                                                             \
  static void operator delete(void* object, std::size_t size) { \
    Zun::Impl::deallocate(zunType, object, size, storage);      \
  }                                                             \
  template <class... Args>                                      \
  static Dovel::Ptr<Name> Name##Is(Args&&... args) {            \
    return Dovel::make<Name>(std::forward<Args>(args)...);      \
  }

/// Opens a `Dovel::Node` class: its type data, tracked slab allocation and `NameIs(...)`, the
/// creation function. Like every macro here, it leaves the class `public`.
#define ZUN_TYPE(Namespace, Name) ZUN_IMPL_TYPE(Namespace, Name, Zun::Storage::slab)

/// As ZUN_TYPE, for an object that lives on the ordinary heap.
#define ZUN_HEAP_TYPE(Namespace, Name) ZUN_IMPL_TYPE(Namespace, Name, Zun::Storage::heap)

/// Opens a value type: a struct of ZUN_FIELDs that is copied and compared whole.
#define ZUN_VALUE_TYPE(Namespace, Name)            \
  ZUN_IMPL_NAMED(Namespace, Name)                  \
  bool operator==(const Name&) const = default;    \
  static bool isEq(const Name& a, const Name& b) { \
    return a == b;                                 \
  }

#define ZUN_IMPL_ATTRIBUTE(Key, Value, name, member)                              \
 public:                                                                          \
  static constexpr Dovel::Attribute<Key, Value> name##Attr{                       \
      decltype(zunCount(Zun::Impl::TopRank{}))::value + 1};                       \
  static Zun::Impl::Rank<name##Attr.id> zunCount(Zun::Impl::Rank<name##Attr.id>); \
  template <class Visitor>                                                        \
  static void zunDescribe(Zun::Impl::Index<name##Attr.id>, Visitor& visit) {      \
    visit(#name, name##Attr, &Self::member);                                      \
  }

/// One public field of a value type, with an optional default.
#define ZUN_FIELD(Type, name, ...) \
  Type name{__VA_ARGS__};          \
  ZUN_IMPL_ATTRIBUTE(void, Type, name, name)
