// State machines, and the subscriptions and children that end with them.
#pragma once

#include <any>
#include <tuple>

#include "platform/zun/Attributes.h"
#include "platform/zun/Text.h"

namespace Zun {

class Owner;

/// A member through which the outside reaches its owner: a subscription, a timer or a child.
class Attachment : public Dovel::Link<Attachment> {
 protected:
  explicit Attachment(Owner& owner);
  ~Attachment() = default;

  Owner& owner() const { return owner_; }

 private:
  friend class Owner;

  /// The owner has started or stopped reacting.
  virtual void handleOwnerReacting(bool reacting) = 0;
  virtual void releaseChildren() {}

  Owner& owner_;
};

/// Switches all the attachments of an object together. Notifications start on, so a subscription
/// is live from the moment a constructor makes it.
class Owner {
 public:
  Owner() = default;
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;

  /// Drops or renews every subscription and timer, and passes the value on to the children.
  void hasNotificationActiveIs(bool active);
  /// No reactor of a zombie runs, whatever its notification flag says.
  void zunDoZombieReactors(bool zombie);

  bool isZombie() const { return zombie_; }
  bool isReacting() const { return notificationActive_ && !zombie_; }

 protected:
  ~Owner() = default;

  /// Lets the children go in declaration order. For a destructor whose children still need the
  /// other members while they die.
  void zunReleaseChildren();

 private:
  friend class Attachment;

  void tellAttachments();

  Dovel::List<Attachment> attachments_;
  bool notificationActive_ = true;
  bool zombie_ = false;
};

/// An object that reacts to its inputs. It is deaf before its destructor starts, so its own
/// teardown never calls back into it.
class StateMachine : public Dovel::Node, public Owner {
 public:
  void lastUserGone() override;
};

/// Holds an entity and is subscribed to it while the owner reacts.
template <class T>
class Input final : public Attachment {
 public:
  template <class Machine>
  Input(Machine* machine, Dovel::Subscriber::Dispatch dispatch)
      : Attachment(*machine), subscriber_(machine, dispatch) {}

  const Dovel::Ptr<const T>& get() const { return entity_; }
  const T* operator->() const { return entity_.get(); }
  const T& operator*() const { return *entity_; }
  explicit operator bool() const { return bool(entity_); }

  /// Moves the subscription; false if `entity` is the one already held.
  bool is(Dovel::Ptr<const T> entity) {
    if (entity == entity_) return false;
    subscriber_.unsubscribe();
    std::swap(entity_, entity);
    handleOwnerReacting(owner().isReacting());
    return true;
  }
  Dovel::Ptr<const T> del() {
    Dovel::Ptr<const T> old = entity_;
    is(nullptr);
    return old;
  }

 private:
  void handleOwnerReacting(bool reacting) override {
    if (reacting && entity_) {
      entity_->publisher()->subscriberAdd(subscriber_);
    } else {
      subscriber_.unsubscribe();
    }
  }

  Dovel::Ptr<const T> entity_;
  Dovel::Subscriber subscriber_;
};

namespace Impl {

template <class T>
auto identityOf(const T& argument) {
  if constexpr (Dovel::isPtr<T>) {
    return static_cast<const Dovel::Node*>(argument.get());
  } else if constexpr (std::convertible_to<T, Dovel::String>) {
    return Dovel::String(argument);
  } else {
    return argument;
  }
}

/// A child, with the arguments it was made from.
template <class T>
struct Made {
  Dovel::Ptr<T> child;
  std::any arguments;

  template <class Arguments>
  bool isFrom(const Arguments& given) const {
    const auto* held = std::any_cast<Arguments>(&arguments);
    return held && *held == given;
  }
  void notificationsAre(bool active) const {
    if constexpr (std::derived_from<T, StateMachine>) {
      if (child) child->hasNotificationActiveIs(active);
    }
  }
};

}  // namespace Impl

/// What decides whether a child was made from the same arguments: objects count by identity,
/// everything else by value.
template <class... Args>
auto arguments(const Args&... args) {
  return std::make_tuple(Impl::identityOf(args)...);
}

/// One owned object. A named child has `parent` as its parent while it is held.
template <class T>
class Child final : public Attachment {
 public:
  explicit Child(Owner& owner, Entity* parent = nullptr) : Attachment(owner), parent_(parent) {}

  const Dovel::Ptr<T>& get() const { return held_.child; }
  T* operator->() const { return held_.child.get(); }
  explicit operator bool() const { return bool(held_.child); }

  /// Keeps a child that was made for equal `given` arguments; else replaces it by `T(args...)`.
  template <class Arguments, class... Args>
  Dovel::Ptr<T> is(Arguments given, const Args&... args) {
    if (!held_.isFrom(given)) {
      exchange({Dovel::make<T>(args...), std::move(given)});
    }
    return held_.child;
  }
  /// Returns the child detached: with its notifications off and without a parent.
  Dovel::Ptr<T> del() { return exchange({}); }

 private:
  Dovel::Ptr<T> exchange(Impl::Made<T> next) {
    const Impl::Made<T> old = std::exchange(held_, std::move(next));
    old.notificationsAre(false);
    if constexpr (std::derived_from<T, Entity>) {
      if (old.child) old.child->parentIs(nullptr);
      if (held_.child) held_.child->parentIs(parent_);
    }
    return old.child;
  }
  void handleOwnerReacting(bool reacting) override { held_.notificationsAre(reacting); }
  void releaseChildren() override { del(); }

  Impl::Made<T> held_;
  Entity* parent_;
};

/// Owned state machines by name. A child is entered only after its constructor has run, and has
/// left before its destructor runs.
template <class T>
class Children final : public Attachment {
 public:
  explicit Children(Owner& owner) : Attachment(owner) {}

  const Map<Dovel::String, Dovel::Ptr<T>>& get() const { return children_; }

  /// Returns the child of that name, made as `T(args...)` if there is none. Throws if the one held
  /// was made from other arguments: a reactor deletes it first.
  template <class... Args>
  Dovel::Ptr<T> is(const Dovel::String& key, const Args&... args) {
    auto given = arguments(args...);
    if (const Impl::Made<T>* held = made_.find(key)) {
      if (!held->isFrom(given)) Impl::throwMutatorReinstantiating(T::zunType.name, key);
      return held->child;
    }
    Dovel::Ptr<T> child = Dovel::make<T>(args...);
    made_.put(key, {child, std::move(given)});
    children_.put(key, child);
    return child;
  }
  Dovel::Ptr<T> del(const Dovel::String& key) {
    const Impl::Made<T> old = made_.remove(key).value_or(Impl::Made<T>{});
    children_.remove(key);
    old.notificationsAre(false);
    return old.child;
  }
  void delAll() {
    while (!children_.empty()) del(children_.begin()->first);
  }

 private:
  void handleOwnerReacting(bool reacting) override {
    for (const auto& [key, child] : children_) child->hasNotificationActiveIs(reacting);
  }
  void releaseChildren() override { delAll(); }

  Map<Dovel::String, Dovel::Ptr<T>> children_;
  Map<Dovel::String, Impl::Made<T>> made_;
};

}  // namespace Zun

/// A subscribed entity, read as `name()`. The class defines `nameDispatch(change)`.
#define ZUN_SUBSCRIPTION(Type, name)                                                    \
 private:                                                                               \
  void name##Dispatch(const Dovel::Change& change);                                     \
  Zun::Input<Type> name##_{this, [](void* self, const Dovel::Change& change) noexcept { \
                             static_cast<Self*>(self)->name##Dispatch(change);          \
                           }};                                                          \
                                                                                        \
 public:                                                                                \
  const Dovel::Ptr<const Type>& name() const {                                          \
    return name##_.get();                                                               \
  }

/// A subscription with `nameIs(entity)` and `nameDel()`. If a reactor is given, `nameIs` runs it
/// once on each new entity.
#define ZUN_INPUT(Type, name, ...)                                    \
  ZUN_SUBSCRIPTION(Type, name)                                        \
  ZUN_IMPL_LAZY void name##Is(const Dovel::Ptr<const Type>& entity) { \
    if (name##_.is(entity) && entity && !isZombie()) {                \
      __VA_OPT__(__VA_ARGS__();)                                      \
    }                                                                 \
  }                                                                   \
  ZUN_IMPL_LAZY Dovel::Ptr<const Type> name##Del() {                  \
    return name##_.del();                                             \
  }

/// An owned object, with `name()` and `nameDel()`, whose `nameIs` the class writes itself because
/// it adds arguments of its own.
#define ZUN_OWNED(Type, name, ...)                            \
 private:                                                     \
  Zun::Child<Type> name##_{*this __VA_OPT__(, ) __VA_ARGS__}; \
                                                              \
 public:                                                      \
  const Dovel::Ptr<Type>& name() const {                      \
    return name##_.get();                                     \
  }                                                           \
  ZUN_IMPL_LAZY Dovel::Ptr<Type> name##Del() {                \
    return name##_.del();                                     \
  }

/// An owned object whose `nameIs(args...)` hands its arguments to the constructor.
#define ZUN_CHILD(Type, name, ...)                       \
  ZUN_OWNED(Type, name __VA_OPT__(, ) __VA_ARGS__)       \
  template <class... Args>                               \
  Dovel::Ptr<Type> name##Is(const Args&... args) {       \
    return name##_.is(Zun::arguments(args...), args...); \
  }

/// A child entity that has its owner as its parent.
#define ZUN_NAMED_CHILD(Type, name) ZUN_CHILD(Type, name, this)

/// Owned machines by name, with `name()`, `name(key)`, `nameDel(key)` and `nameDelAll()`, whose
/// `nameIs` the class writes itself.
#define ZUN_OWNED_BY_NAME(Type, name)                                   \
 private:                                                               \
  Zun::Children<Type> name##_{*this};                                   \
                                                                        \
 public:                                                                \
  const auto& name() const {                                            \
    return name##_.get();                                               \
  }                                                                     \
  ZUN_IMPL_LAZY Dovel::Ptr<Type> name(const Dovel::String& key) const { \
    return name##_.get().get(key);                                      \
  }                                                                     \
  ZUN_IMPL_LAZY Dovel::Ptr<Type> name##Del(const Dovel::String& key) {  \
    return name##_.del(key);                                            \
  }                                                                     \
  ZUN_IMPL_LAZY void name##DelAll() {                                   \
    name##_.delAll();                                                   \
  }

/// Owned machines by name: `nameIs(key, args...)` makes `Type(key, args...)`.
#define ZUN_CHILDREN(Type, name)                                             \
  ZUN_OWNED_BY_NAME(Type, name)                                              \
  template <class... Args>                                                   \
  Dovel::Ptr<Type> name##Is(const Dovel::String& key, const Args&... args) { \
    return name##_.is(key, key, args...);                                    \
  }
