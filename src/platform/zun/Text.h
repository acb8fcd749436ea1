// Text forms of values: for traces and messages, and to read values back.
#pragma once

#include <charconv>
#include <concepts>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/zun/Type.h"

namespace Zun {

/// printf-style formatting.
[[gnu::format(printf, 1, 2)]] Dovel::String _fmt(const char* format, ...);

/// An enumeration gets names by declaring `zunEnumerators(Enum)` beside it, which returns a range
/// of these. A value without a name is written and read as its number.
template <class Enum>
struct Enumerator {
  Enum value;
  std::string_view name;
};

template <class T>
concept NamedEnum = requires(T value) {
  zunEnumerators(value);
};

template <class T>
concept ValueType = !std::derived_from<T, Dovel::Node> && requires {
  T::zunType;
};

/// A number with a range of its own, which its constructor checks.
template <class T>
concept CheckedNumber = std::constructible_from<T, unsigned> && requires(T number) {
  { number.value() } -> std::unsigned_integral;
};

namespace Impl {
void appendQuoted(Dovel::String& out, std::string_view string);
}

template <class T>
void appendText(Dovel::String& out, const T& value);

}  // namespace Zun

namespace ZunDovel::Impl {

/// `Namespace::Type(field=1, other='text')`
template <Zun::ValueType T>
Dovel::String valueToStrep(const T& value) {
  Dovel::String out = Dovel::String(T::zunType.name) + '(';
  Zun::forEachAttribute<T>([&]<class Field>(const char* name, auto attribute, Field T::*field) {
    out.append(attribute.id == 1 ? "" : ", ").append(name).append("=");
    if constexpr (std::is_same_v<Field, Dovel::String>) {
      Zun::Impl::appendQuoted(out, value.*field);
    } else {
      Zun::appendText(out, value.*field);
    }
  });
  return out + ')';
}

}  // namespace ZunDovel::Impl

namespace Zun {

template <class T>
void appendText(Dovel::String& out, const T& value) {
  if constexpr (std::convertible_to<T, std::string_view>) {
    out += value;
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<T>) {
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  } else if constexpr (std::is_enum_v<T>) {
    if constexpr (NamedEnum<T>) {
      for (const auto& [candidate, name] : zunEnumerators(value)) {
        if (candidate == value) return appendText(out, name);
      }
    }
    appendText(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (CheckedNumber<T>) {
    appendText(out, value.value());
  } else if constexpr (Dovel::isPtr<T>) {
    if (!value) return appendText(out, "None");
    out.append(value->typeData().name).append("('").append(value->name()).append("')");
  } else {
    out += ZunDovel::Impl::valueToStrep(value);
  }
}

/// The text forms of the values, joined.
template <class... Values>
Dovel::String text(const Values&... values) {
  Dovel::String out;
  (appendText(out, values), ...);
  return out;
}

/// Control characters become escapes, so that outside input cannot break or forge a line.
Dovel::String singleLine(std::string_view raw);

/// Reads all of `digits` as a decimal number. Throws a `RangeError` if it does not fit.
template <std::unsigned_integral T>
T parseUnsigned(std::string_view digits) {
  T number{};
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number);
  if (error == std::errc::result_out_of_range) throw RangeError(text(digits, " is out of range"));
  if (error != std::errc{} || stop != end) throw Error(text("'", digits, "' is not a number"));
  return number;
}

/// A cursor over a text form. Its readers throw `Error` where the text does not fit.
class CharRange {
 public:
  explicit CharRange(std::string_view source) : rest_(source) {}

  bool empty() const { return rest_.empty(); }
  void need(std::string_view literal);
  /// Steps over the separator and the name in front of `attribute`'s value.
  void needSep(std::string_view attribute);
  /// A name or a number.
  std::string_view readWord();
  Dovel::String readQuoted();

  template <class T>
  T read() {
    if constexpr (NamedEnum<T>) {
      const std::string_view word = readWord();
      for (const auto& [value, name] : zunEnumerators(T{})) {
        if (name == word) return value;
      }
      if (word.find_first_not_of("0123456789") != word.npos) {
        throw RangeError(text("'", word, "' names no value"));
      }
      return static_cast<T>(parseUnsigned<std::underlying_type_t<T>>(word));
    } else if constexpr (CheckedNumber<T>) {
      return T(read<unsigned>());
    } else if constexpr (std::unsigned_integral<T>) {
      return parseUnsigned<T>(readWord());
    } else {
      return T(*this);
    }
  }

 private:
  std::string_view rest_;
};

/// Reads an enumeration's name.
template <NamedEnum Enum>
void sequenceToValue(CharRange& range, Enum* value) {
  *value = range.read<Enum>();
}

/// Reads the opening of a value and its first attribute, a string.
Dovel::String desAttrPre(CharRange& range, std::string_view typeName, std::string_view attribute);
/// Reads the last attribute of a value, a string, and the closing.
Dovel::String desAttrPost(CharRange& range, std::string_view attribute);

/// The value of a whole text; throws if any of it is left over.
template <class T>
T strepToValue(std::string_view source) {
  CharRange range(source);
  T value = range.read<T>();
  if (!range.empty()) throw Error(text("text is left over in '", source, "'"));
  return value;
}

}  // namespace Zun
