#pragma once

#include "platform/Dovel.h"
#include "platform/zun/Type.h"

namespace Zun {

/// A named object that publishes its changes. It keeps its name when it leaves its parent.
class Entity : public Dovel::Node {
 public:
  explicit Entity(Dovel::String name = {}) : name_(std::move(name)) {}

  Dovel::Publisher* publisher() const final { return &publisher_; }

  const Dovel::String& name() const { return name_; }
  /// Not counted: a parent clears the link when it lets the child go.
  Entity* parent() const { return parent_; }
  void parentIs(Entity* parent) { parent_ = parent; }

 private:
  Dovel::String name_;
  Entity* parent_ = nullptr;
  mutable Dovel::Publisher publisher_;
};

}  // namespace Zun

/// Opens a class derived from `Zun::Entity` that is made from its name alone.
#define ZUN_ENTITY(Namespace, Name) \
  ZUN_TYPE(Namespace, Name)         \
  using Entity::Entity;
