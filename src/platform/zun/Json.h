// Entities as JSON, derived from their attribute declarations.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <limits>
#include <string_view>

#include "platform/Zun.h"

namespace Zun::Json {

using Value = rapidjson::Value;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

/// Both throw `Error` for text that is unreadable, malformed or nested absurdly deep.
rapidjson::Document parse(std::string_view source);
rapidjson::Document parseFile(const std::filesystem::path& path);

/// One member of the object in a file; nothing if there is no such file or member. Throws `Error`
/// for a file that is there but does not hold an object.
std::optional<rapidjson::Document> storedMember(const std::filesystem::path& path,
                                                const Dovel::String& name);

/// An object of the entity's attributes and, for a directory, its children.
Dovel::String show(const Entity& entity);
/// Writes the members of `json` to the entity one by one, each with its notifications. Throws
/// `Error` at the first that does not fit.
void update(Entity& entity, const Value& json);

/// A whole tree with its types, and back.
Dovel::String saveTree(const Dir& root);
Dovel::Ptr<Dir> loadTree(const Value& json);

/// A new entity of a type that can live in the state database; throws for any other.
Dovel::Ptr<Entity> newStoredEntity(std::string_view typeName, const Dovel::String& name);

inline std::string_view stringOf(const Value& json) {
  return {json.GetString(), json.GetStringLength()};
}

}  // namespace Zun::Json

namespace Zun {

struct EntityCodec {
  void (*writeAttributes)(Json::Writer&, const Entity&);
  /// False if the entity has no attribute of that name.
  bool (*updateAttribute)(Entity&, std::string_view name, const Json::Value&);
};

namespace Json::Impl {

/// Enumerations are numbers, unless `zunJsonByName(Enum)` is declared beside them.
template <class T>
concept WrittenByName = requires(T value) {
  zunJsonByName(value);
};

/// A value that is a set of its `Element`s.
template <class T>
concept SetLike = requires(T set, typename T::Element element) {
  set.insert(element);
  elementsOf(set);
};

void expect(bool fits, std::string_view what);
void writeString(Writer& out, std::string_view string);
[[noreturn]] void throwUnknownAttribute();

/// Calls `handle(name, value)` for each member, and puts the name in front of any error.
void forEachMember(const Value& json,
                   const std::function<void(std::string_view, const Value&)>& handle);

template <class T>
void write(Writer& out, const T& value);

template <class T>
void writeAttributes(Writer& out, const T& object) {
  forEachAttribute<T>([&](const char* name, auto, auto member) {
    out.Key(name);
    write(out, object.*member);
  });
}

template <class Range>
void writeArray(Writer& out, const Range& elements) {
  out.StartArray();
  for (const auto& element : elements) write(out, element);
  out.EndArray();
}

template <class T>
void write(Writer& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out.Bool(value);
  } else if constexpr (std::is_same_v<T, double>) {
    out.Double(value);
  } else if constexpr (std::is_same_v<T, Dovel::String> || WrittenByName<T>) {
    writeString(out, text(value));
  } else if constexpr (std::unsigned_integral<T> || std::is_enum_v<T>) {
    out.Uint64(static_cast<std::uint64_t>(value));
  } else if constexpr (CheckedNumber<T>) {
    out.Uint(value.value());
  } else if constexpr (SetLike<T>) {
    writeArray(out, elementsOf(value));
  } else if constexpr (Dovel::isPtr<T>) {
    write(out, *value);
  } else if constexpr (requires { T::zunType; }) {
    out.StartObject();
    writeAttributes(out, value);
    out.EndObject();
  } else if constexpr (requires { value.begin()->second; }) {
    out.StartObject();
    for (const auto& [key, entry] : value) {
      writeString(out, text(key));
      write(out, entry);
    }
    out.EndObject();
  } else {
    writeArray(out, value);
  }
}

template <class T>
T fromText(std::string_view source) {
  if constexpr (std::is_same_v<T, Dovel::String>) {
    return Dovel::String(source);
  } else if constexpr (WrittenByName<T>) {
    for (const auto& [value, name] : zunEnumerators(T{})) {
      if (name == source) return value;
    }
    throw RangeError(text("'", source, "' names no value"));
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(parseUnsigned<std::underlying_type_t<T>>(source));
  } else {
    return strepToValue<T>(source);
  }
}

/// The value of `json`. The fields of a value type that `json` leaves out come from `base`.
template <class T>
T read(const Value& json, T base = {}) {
  if constexpr (std::is_same_v<T, bool>) {
    expect(json.IsBool(), "true or false");
    return json.GetBool();
  } else if constexpr (std::is_same_v<T, double>) {
    expect(json.IsNumber(), "a number");
    return json.GetDouble();
  } else if constexpr (std::is_same_v<T, Dovel::String> || WrittenByName<T>) {
    expect(json.IsString(), "a string");
    return fromText<T>(stringOf(json));
  } else if constexpr (std::unsigned_integral<T>) {
    expect(json.IsUint64(), "a whole number that is not negative");
    if (!std::in_range<T>(json.GetUint64())) {
      throw RangeError(text(json.GetUint64(), " is out of range"));
    }
    return static_cast<T>(json.GetUint64());
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(read<std::underlying_type_t<T>>(json));
  } else if constexpr (CheckedNumber<T>) {
    return T(read<unsigned>(json));
  } else if constexpr (ValueType<T>) {
    forEachMember(json, [&](std::string_view given, const Value& member) {
      bool known = false;
      forEachAttribute<T>([&](std::string_view name, auto, auto field) {
        if (name != given) return;
        base.*field = read(member, base.*field);
        known = true;
      });
      if (!known) throwUnknownAttribute();
    });
    return base;
  } else {
    expect(json.IsArray(), "an array");
    T elements;
    for (const Value& element : json.GetArray()) {
      if constexpr (SetLike<T>) {
        elements.insert(read<typename T::Element>(element));
      } else if constexpr (requires { typename T::Key; }) {
        elements.insert(read<typename T::Key>(element));
      } else {
        elements.push_back(read<typename T::value_type>(element));
      }
    }
    return elements;
  }
}

template <class T>
bool updateAttribute(T& entity, std::string_view given, const Value& json);

/// The next value of one entry of a keyed collection. A child entity is updated in place, and a new
/// one is filled before anybody sees it.
template <class Key, class Entry>
Entry readEntry(const Map<Key, Entry>& map, const Key& key, const Value& json) {
  Entry entry = map.get(key);
  if constexpr (Dovel::isPtr<Entry>) {
    if (!entry) entry = Zun::Impl::makeEntry<std::remove_reference_t<decltype(*entry)>>(key);
    forEachMember(json, [&](std::string_view name, const Value& member) {
      if (!updateAttribute(*entry, name, member)) throwUnknownAttribute();
    });
    return entry;
  } else {
    return read(json, entry);
  }
}

template <class Key, class Entry, Key Entry::*keyField>
Entry readEntry(const Records<Key, Entry, keyField>& records, const Key& key, const Value& json) {
  Entry entry = records.get(key);
  entry.*keyField = key;
  entry = read(json, entry);
  expect(entry.*keyField == key, "a record that agrees with its key");
  return entry;
}

template <class Owner, class Key, class Entry, class Member>
void update(Owner& owner, Dovel::Attribute<Key, Entry> attribute, Member& member,
            const Value& json) {
  if constexpr (std::is_void_v<Key>) {
    Zun::Impl::assign(owner, attribute.id, member, read(json, member));
  } else if constexpr (std::is_void_v<Entry>) {
    const auto wanted = read<Set<Key>>(json);
    for (const Key& key : member) {
      if (!wanted.contains(key)) Zun::Impl::remove(owner, attribute.id, member, key);
    }
    for (const Key& key : wanted) Zun::Impl::insert(owner, attribute.id, member, key);
  } else {
    forEachMember(json, [&](std::string_view name, const Value& entry) {
      const Key key = fromText<Key>(name);
      if (entry.IsNull()) {
        Zun::Impl::remove(owner, attribute.id, member, key);
      } else {
        Zun::Impl::put(owner, attribute.id, member, key, readEntry(member, key, entry));
      }
    });
  }
}

template <class T>
bool updateAttribute(T& entity, std::string_view given, const Value& json) {
  bool known = false;
  forEachAttribute<T>([&](std::string_view name, auto attribute, auto member) {
    if (name != given) return;
    update(entity, attribute, entity.*member, json);
    known = true;
  });
  return known;
}

template <class T>
inline constexpr EntityCodec codec{
    [](Writer& out, const Entity& entity) { writeAttributes(out, static_cast<const T&>(entity)); },
    [](Entity& entity, std::string_view name, const Value& json) {
      return updateAttribute(static_cast<T&>(entity), name, json);
    }};

}  // namespace Json::Impl

/// A type module whose entities can live in the state database.
template <class... Types>
struct StoredTypeModule : TypeModule<Types...> {
  StoredTypeModule() { ((Types::zunType.codec = &Json::Impl::codec<Types>), ...); }
};

}  // namespace Zun
