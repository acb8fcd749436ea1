// Attributes and their mutators. Every mutator stores first and then publishes, and only if
// something changed. In a class that is not an entity the same macros publish nothing.
#pragma once

#include "platform/zun/Collections.h"
#include "platform/zun/Entity.h"

namespace Zun::Impl {

inline bool isWatched(const Dovel::Node&) {
  return false;
}
inline bool isWatched(const Entity& entity) {
  return entity.publisher()->hasSubscribers();
}

inline void publish(const Dovel::Node&, Dovel::AttributeId, const void*, const void*) {}
inline void publish(const Entity& entity, Dovel::AttributeId id, const void* key, const void* old) {
  if (!isWatched(entity)) return;
  // A reactor may drop the last other reference to the entity.
  const Dovel::Ptr<const Entity> keepAlive(&entity);
  entity.publisher()->publish(id, key, old);
}

// Keys travel by value, because the caller's may live in the very entry that a reactor deletes.

template <class Owner, class Value>
void assign(Owner& owner, Dovel::AttributeId id, Value& attribute, Value value) {
  if (attribute == value) return;
  std::swap(attribute, value);
  publish(owner, id, nullptr, &value);
}

template <class Owner, class Key>
void insert(Owner& owner, Dovel::AttributeId id, Set<Key>& set, Key key) {
  if (set.insert(key)) publish(owner, id, &key, nullptr);
}

template <class Owner, class Key>
bool remove(Owner& owner, Dovel::AttributeId id, Set<Key>& set, Key key) {
  if (!set.remove(key)) return false;
  publish(owner, id, &key, nullptr);
  return true;
}

template <class Owner, class Key, class Value>
Value remove(Owner& owner, Dovel::AttributeId id, Map<Key, Value>& map, Key key) {
  std::optional<Value> old = map.remove(key);
  if (!old) return Value{};
  publish(owner, id, &key, &*old);
  return std::move(*old);
}

template <class Owner, class Key, class Value>
void put(Owner& owner, Dovel::AttributeId id, Map<Key, Value>& map, Key key, const Value& value) {
  if constexpr (Dovel::isPtr<Value>) {
    if (!value) return void(remove(owner, id, map, key));
  }
  if (const Value* held = map.find(key); held && *held == value) return;
  const std::optional<Value> old = map.put(key, value);
  publish(owner, id, &key, old ? &*old : nullptr);
}

template <class Owner, class Collection>
void removeAll(Owner& owner, Dovel::AttributeId id, Collection& collection) {
  const Dovel::Ptr<Owner> keepAlive(isWatched(owner) ? &owner : nullptr);
  for (const auto& entry : collection) {
    if constexpr (requires { entry.first; }) {
      remove(owner, id, collection, entry.first);
    } else {
      remove(owner, id, collection, entry);
    }
  }
}

/// A child entity that is keyed by name carries that name.
template <class Child, class Key>
Dovel::Ptr<Child> makeEntry(const Key& key) {
  if constexpr (std::is_same_v<Key, Dovel::String>) {
    return Dovel::make<Child>(key);
  } else {
    return Dovel::make<Child>();
  }
}

template <class Owner, class Key, class Child>
Dovel::Ptr<Child> ensure(Owner& owner, Dovel::AttributeId id, Map<Key, Dovel::Ptr<Child>>& map,
                         const Key& key) {
  Dovel::Ptr<Child> child = map.get(key);
  if (!child) {
    child = makeEntry<Child>(key);
    put(owner, id, map, key, child);
  }
  return child;
}

}  // namespace Zun::Impl

// A mutator is a template only so that it is compiled where it is used, and not in every file that
// sees its class. That halves the build.
#define ZUN_IMPL_LAZY template <class = void>

/// A single value with an optional default: `name()`, `nameIs(value)`.
#define ZUN_VALUE(Type, name, ...)                                      \
 private:                                                               \
  Type name##_{__VA_ARGS__};                                            \
  ZUN_IMPL_ATTRIBUTE(void, Type, name, name##_)                         \
  const Type& name() const {                                            \
    return name##_;                                                     \
  }                                                                     \
  ZUN_IMPL_LAZY void name##Is(Type value) {                             \
    Zun::Impl::assign(*this, name##Attr.id, name##_, std::move(value)); \
  }

/// A pointer that the class stores itself, in `name_`, and others read as `name()`.
#define ZUN_REFERENCE(Type, name, ...)   \
 private:                                \
  Dovel::Ptr<Type> name##_{__VA_ARGS__}; \
                                         \
 public:                                 \
  const Dovel::Ptr<Type>& name() const { \
    return name##_;                      \
  }

#define ZUN_IMPL_COLLECTION(Key, Value, name, ...)                \
 private:                                                         \
  __VA_ARGS__ name##_;                                            \
  ZUN_IMPL_ATTRIBUTE(Key, Value, name, name##_)                   \
  const __VA_ARGS__& name() const {                               \
    return name##_;                                               \
  }                                                               \
  ZUN_IMPL_LAZY bool name##Has(const Key& key) const {            \
    return name##_.contains(key);                                 \
  }                                                               \
  ZUN_IMPL_LAZY auto name##Del(const Key& key) {                  \
    return Zun::Impl::remove(*this, name##Attr.id, name##_, key); \
  }                                                               \
  ZUN_IMPL_LAZY void name##DelAll() {                             \
    Zun::Impl::removeAll(*this, name##Attr.id, name##_);          \
  }

#define ZUN_IMPL_KEYED(Key, Value, name, ...)        \
  ZUN_IMPL_COLLECTION(Key, Value, name, __VA_ARGS__) \
  ZUN_IMPL_LAZY Value name(const Key& key) const {   \
    return name##_.get(key);                         \
  }

/// A set: `name()`, `nameHas(key)`, `nameIs(key)`, `nameDel(key)`, `nameDelAll()`.
#define ZUN_SET(Key, name)                                 \
  ZUN_IMPL_COLLECTION(Key, void, name, Zun::Set<Key>)      \
  ZUN_IMPL_LAZY void name##Is(const Key& key) {            \
    Zun::Impl::insert(*this, name##Attr.id, name##_, key); \
  }

/// A keyed collection: as a set, with `name(key)` and `nameIs(key, value)`. An absent key reads as
/// the default value; storing an empty pointer removes the key.
#define ZUN_MAP(Key, Value, name)                                   \
  ZUN_IMPL_KEYED(Key, Value, name, Zun::Map<Key, Value>)            \
  ZUN_IMPL_LAZY void name##Is(const Key& key, const Value& value) { \
    Zun::Impl::put(*this, name##Attr.id, name##_, key, value);      \
  }

/// A keyed collection of values that hold their own key: `nameIs(value)`.
#define ZUN_RECORDS(Key, Value, name, keyField)                                \
  ZUN_IMPL_KEYED(Key, Value, name, Zun::Records<Key, Value, &Value::keyField>) \
  ZUN_IMPL_LAZY void name##Is(const Value& value) {                            \
    Zun::Impl::put(*this, name##Attr.id, name##_, value.keyField, value);      \
  }

/// A keyed collection of child entities: `nameIs(key)` returns the child, made if it is absent.
#define ZUN_ENTITIES(Key, Child, name)                                           \
  ZUN_IMPL_KEYED(Key, Dovel::Ptr<Child>, name, Zun::Map<Key, Dovel::Ptr<Child>>) \
  ZUN_IMPL_LAZY Dovel::Ptr<Child> name##Is(const Key& key) {                     \
    return Zun::Impl::ensure(*this, name##Attr.id, name##_, key);                \
  }
