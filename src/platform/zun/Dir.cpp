/*
 * Keeps the parent link of an entity in step with the map: it is set on entry, and cleared when
 * the entity is replaced or deleted or the directory dies.
 */
#include "platform/zun/Dir.h"

#include "platform/zun/Attributes.h"
#include "platform/zun/Text.h"

namespace Zun {

Dir::~Dir() {
  for (const auto& [name, entity] : entries_) entity->parentIs(nullptr);
}

Dovel::Ptr<Entity> Dir::createEntity(std::string_view typeName, const Dovel::String& name) {
  if (Dovel::Ptr<Entity> existing = entries_.get(name)) return existing;
  const TypeInfo* type = findType(typeName);
  if (!type || !type->newEntityForDir) throw Error(text("unknown entity type '", typeName, "'"));
  Dovel::Ptr<Entity> entity = type->newEntityForDir(name, {});
  entityIs(entity);
  return entity;
}

void Dir::entityIs(const Dovel::Ptr<Entity>& entity) {
  if (const Dovel::Ptr<Entity> old = entries_.get(entity->name())) old->parentIs(nullptr);
  // Set after the old entry's link is cleared, so entering the entity that is already held leaves
  // it with its parent.
  entity->parentIs(this);
  Impl::put(*this, entryAttr.id, entries_, entity->name(), entity);
}

Dovel::Ptr<Entity> Dir::deleteEntity(const Dovel::String& name) {
  if (const Dovel::Ptr<Entity> old = entries_.get(name)) old->parentIs(nullptr);
  return Impl::remove(*this, entryAttr.id, entries_, name);
}

}  // namespace Zun
