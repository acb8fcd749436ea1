// The ordered collections behind every set, keyed collection and directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Zun {
namespace Impl {

/// What sets and maps share, above all a walk that survives any change to the collection: it
/// holds a copy of the entry it stands on and, after a removal, finds its way on by key.
template <class Container, class Entry>
class Ordered {
 public:
  using Key = typename Container::key_type;

  class Walk {
   public:
    explicit Walk(const Ordered& collection) : collection_(&collection) {
      standOn(collection.entries_.begin());
    }

    const Entry& operator*() const { return entry_; }
    const Entry* operator->() const { return &entry_; }
    bool operator==(std::default_sentinel_t) const { return done_; }
    Walk& operator++() {
      const bool undisturbed = removals_ == collection_->removals_;
      standOn(undisturbed ? std::next(position_) : collection_->entries_.upper_bound(key()));
      return *this;
    }

   private:
    const Key& key() const {
      if constexpr (std::is_same_v<Entry, Key>) {
        return entry_;
      } else {
        return entry_.first;
      }
    }
    void standOn(typename Container::const_iterator position) {
      position_ = position;
      removals_ = collection_->removals_;
      done_ = position == collection_->entries_.end();
      if (!done_) entry_ = *position;
    }

    const Ordered* collection_;
    typename Container::const_iterator position_;
    std::uint64_t removals_ = 0;
    Entry entry_{};
    bool done_ = false;
  };

  Walk begin() const { return Walk(*this); }
  std::default_sentinel_t end() const { return {}; }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  bool contains(const Key& key) const { return entries_.contains(key); }
  bool operator==(const Ordered& other) const { return entries_ == other.entries_; }

 protected:
  typename Container::node_type extract(const Key& key) {
    ++removals_;
    return entries_.extract(key);
  }

  Container entries_;

 private:
  std::uint64_t removals_ = 0;
};

}  // namespace Impl

template <class Key>
class Set : public Impl::Ordered<std::set<Key>, Key> {
 public:
  /// Both return whether the set changed.
  bool insert(const Key& key) { return this->entries_.insert(key).second; }
  bool remove(const Key& key) { return !this->extract(key).empty(); }
};

template <class Key, class Value>
class Map : public Impl::Ordered<std::map<Key, Value>, std::pair<Key, Value>> {
 public:
  /// Null when absent; valid until the entry changes.
  const Value* find(const Key& key) const {
    const auto found = this->entries_.find(key);
    return found == this->entries_.end() ? nullptr : &found->second;
  }
  /// The default value when absent.
  Value get(const Key& key) const {
    const Value* value = find(key);
    return value ? *value : Value{};
  }

  /// The keys of the values that `matches`, which must leave the map alone. Cheaper than a walk,
  /// because it copies only what it finds.
  template <class Predicate>
  std::vector<Key> keysWhere(Predicate matches) const {
    std::vector<Key> keys;
    for (const auto& [key, value] : this->entries_) {
      if (matches(value)) keys.push_back(key);
    }
    return keys;
  }

  /// Both hand back what the key held, so a child has left the map by the time it is destroyed.
  std::optional<Value> put(const Key& key, Value value) {
    const auto [position, isNew] = this->entries_.try_emplace(key);
    std::swap(position->second, value);
    return isNew ? std::nullopt : std::optional<Value>(std::move(value));
  }
  std::optional<Value> remove(const Key& key) {
    auto node = this->extract(key);
    return node ? std::optional<Value>(std::move(node.mapped())) : std::nullopt;
  }
};

/// A map whose values carry their own key, in the field `keyField`.
template <class Key, class Value, Key Value::*keyField>
class Records : public Map<Key, Value> {};

}  // namespace Zun
