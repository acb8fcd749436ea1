#pragma once

#include <string_view>

#include "platform/zun/Collections.h"
#include "platform/zun/Entity.h"

namespace Zun {

/// A directory of named entities of any type. Walking it yields (name, entity) pairs.
class Dir : public Entity {
  ZUN_ENTITY(Zun, Dir)
  ~Dir() override;

  /// An entry was added, replaced or removed. Id 0 is free in every derived type.
  static constexpr Dovel::Attribute<Dovel::String, Dovel::Ptr<Entity>> entryAttr{0};

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  bool entityPtrHas(const Dovel::String& name) const { return entries_.contains(name); }
  /// Empty when there is no such entry or it is not a `T`.
  template <class T = Entity>
  Dovel::Ptr<T> entityPtr(const Dovel::String& name) const {
    return Dovel::cast<T>(entries_.get(name));
  }

  /// Returns the entry of that name, whatever its type, and makes one only if there is none.
  /// Throws for a type that the registry cannot make.
  Dovel::Ptr<Entity> createEntity(std::string_view typeName, const Dovel::String& name);
  /// The same; empty when an entry of another type is in the way.
  template <class T>
  Dovel::Ptr<T> createEntity(const Dovel::String& name) {
    return Dovel::cast<T>(createEntity(T::zunType.name, name));
  }

  /// Enters the entity under its own name. Replacing an entry is one change.
  void entityIs(const Dovel::Ptr<Entity>& entity);
  Dovel::Ptr<Entity> deleteEntity(const Dovel::String& name);

 private:
  Map<Dovel::String, Dovel::Ptr<Entity>> entries_;
};

}  // namespace Zun
