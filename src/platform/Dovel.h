// The object core: reference counting, intrusive lists and change notifications.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace Zun {
struct TypeInfo;
}

namespace Dovel {

using String = std::string;

class Publisher;

struct ThreadControl {
  /// Reference counts are atomic only while this is set. Set it before starting a second thread.
  static inline bool multiThreaded = false;
};

/// Base of every reference-counted object. An object is born holding the one reference that
/// `make` hands to its first `Ptr`. Back-pointers to owners are raw, so nothing counts a reference
/// to an object that is being constructed or destroyed.
class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual ~Node();
  /// Runs when the last reference goes, while the object is still whole, and destroys it.
  virtual void lastUserGone();
  /// Where the object's changes are published; null if it publishes nothing.
  virtual Publisher* publisher() const;
  virtual const Zun::TypeInfo& typeData() const = 0;

 protected:
  Node() = default;

 private:
  template <class T>
  friend class Ptr;

  std::int32_t referencesAdd(std::int32_t delta) const {
    if (ThreadControl::multiThreaded) [[unlikely]] {
      return __atomic_add_fetch(&references_, delta, __ATOMIC_ACQ_REL);
    }
    return references_ += delta;
  }
  void retain() const { referencesAdd(1); }
  void release() const {
    if (referencesAdd(-1) == 0) const_cast<Node*>(this)->lastUserGone();
  }

  mutable std::int32_t references_ = 1;
};

/// A counted reference to a `Node`. Assignment stores the new object before it releases the old
/// one, so a destructor that it sets off already sees the new value.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  explicit Ptr(T* object) : object_(object) {
    if (object_) object_->retain();
  }
  Ptr(const Ptr& other) : Ptr(other.object_) {}
  Ptr(Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  requires std::convertible_to<U*, T*> Ptr(const Ptr<U>& other) : Ptr(other.get()) {}
  ~Ptr() {
    if (object_) object_->release();
  }

  Ptr& operator=(Ptr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  /// Takes over the reference that a new object is born with.
  static Ptr adopt(T* object) {
    Ptr ptr;
    ptr.object_ = object;
    return ptr;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  template <class U>
  bool operator==(const Ptr<U>& other) const {
    return object_ == other.get();
  }

 private:
  T* object_ = nullptr;
};

template <class T>
inline constexpr bool isPtr = false;
template <class T>
inline constexpr bool isPtr<Ptr<T>> = true;

template <class T, class... Args>
Ptr<T> make(Args&&... args) {
  return Ptr<T>::adopt(new T(std::forward<Args>(args)...));
}

/// The object as a `T`; empty when there is none or it is of another type.
template <class T, class U>
Ptr<T> cast(const Ptr<U>& ptr) {
  return Ptr<T>(dynamic_cast<T*>(ptr.get()));
}

/// Makes a `T` an element of at most one `List<T>`. The element leaves its list when it dies.
template <class T>
class Link {
 public:
  Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link() { unlink(); }

  bool linked() const { return next_ != this; }
  void unlink() {
    previous_->next_ = next_;
    next_->previous_ = previous_;
    previous_ = next_ = this;
  }

 private:
  template <class U>
  friend class List;

  Link* previous_ = this;
  Link* next_ = this;
};

/// An intrusive list: it owns nothing and never allocates.
template <class T>
class List {
 public:
  bool empty() const { return !head_.linked(); }
  /// Null at the end of the list.
  T* first() const { return after(head_); }
  T* after(const Link<T>& link) const {
    return link.next_ == &head_ ? nullptr : static_cast<T*>(link.next_);
  }

  void append(T& element) { insertAfter(*head_.previous_, element); }

  /// Keeps the list ordered by `T::due()`. It searches from the back, where newcomers belong.
  void insertByDue(T& element) {
    Link<T>* position = head_.previous_;
    while (position != &head_ && element.due() < static_cast<T*>(position)->due()) {
      position = position->previous_;
    }
    insertAfter(*position, element);
  }

 private:
  static void insertAfter(Link<T>& position, Link<T>& link) {
    link.previous_ = &position;
    link.next_ = position.next_;
    position.next_->previous_ = &link;
    position.next_ = &link;
  }

  Link<T> head_;
};

using AttributeId = int;

/// Names one attribute of a type, and lets a `Change` hand out its key and old value typed.
template <class Key, class Value>
struct Attribute {
  AttributeId id;
};

class Subscriber;

/// One published change. The key and the old value are copies that stay valid for the whole
/// delivery, whatever a reactor does to the entry.
struct Change {
  const Publisher& publisher;
  const Subscriber& subscriber;
  AttributeId attribute;
  const void* key;
  const void* oldValue;

  template <class Key, class Value>
  bool is(Attribute<Key, Value> candidate) const {
    return attribute == candidate.id;
  }
  /// The changed key if this is a change of `collection`, else null.
  template <class Key, class Value>
  const Key* keyIn(Attribute<Key, Value> collection) const {
    return is(collection) ? static_cast<const Key*>(key) : nullptr;
  }
  /// What `candidate` held before; null for a new entry or a change of another attribute.
  template <class Key, class Value>
  const Value* oldValueOf(Attribute<Key, Value> candidate) const {
    return is(candidate) ? static_cast<const Value*>(oldValue) : nullptr;
  }
};

/// Receives the changes of one publisher, which must outlive the subscription.
class Subscriber : public Link<Subscriber> {
 public:
  /// An exception that escapes a reactor ends the process: the writer cannot undo its write.
  using Dispatch = void (*)(void* context, const Change&) noexcept;

  Subscriber(void* context, Dispatch dispatch) : context_(context), dispatch_(dispatch) {}
  ~Subscriber() { unsubscribe(); }

  void unsubscribe();

 private:
  friend class Publisher;

  void* context_;
  Dispatch dispatch_;
  Publisher* publisher_ = nullptr;
  std::uint64_t serial_ = 0;
};

/// Delivers changes synchronously, in order of subscription. Deliveries nest. A reactor may remove
/// or destroy any subscriber; one that it adds hears only of later changes.
class Publisher {
 public:
  bool hasSubscribers() const { return !subscribers_.empty(); }
  /// Does nothing for a subscriber that is already there.
  void subscriberAdd(Subscriber& subscriber);
  void subscriberRemove(Subscriber& subscriber);

  /// The caller keeps the publisher alive until this returns.
  void publish(AttributeId attribute, const void* key, const void* oldValue) {
    Delivery delivery(*this);
    const std::uint64_t newest = lastSerial_;
    while (delivery.next && delivery.next->serial_ <= newest) {
      Subscriber& subscriber = *delivery.next;
      delivery.next = subscribers_.after(subscriber);
      subscriber.dispatch_(subscriber.context_, {*this, subscriber, attribute, key, oldValue});
    }
  }

 private:
  /// The position of one running `publish`, which `subscriberRemove` moves out of harm's way.
  struct Delivery {
    explicit Delivery(Publisher& from)
        : publisher(from),
          outer(std::exchange(from.innermost_, this)),
          next(from.subscribers_.first()) {}
    ~Delivery() { publisher.innermost_ = outer; }

    Publisher& publisher;
    Delivery* outer;
    Subscriber* next;
  };

  List<Subscriber> subscribers_;
  Delivery* innermost_ = nullptr;
  std::uint64_t lastSerial_ = 0;
};

}  // namespace Dovel
