#include "platform/zun/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Zun {

Dovel::String _fmt(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);

  Dovel::String out(static_cast<std::size_t>(std::max(length, 0)), '\0');
  va_start(arguments, format);
  std::vsnprintf(out.data(), out.size() + 1, format, arguments);
  va_end(arguments);
  return out;
}

void Impl::appendQuoted(Dovel::String& out, std::string_view string) {
  out += '\'';
  for (const char c : string) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  out += '\'';
}

Dovel::String singleLine(std::string_view raw) {
  Dovel::String out;
  for (const char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ') {
      out += _fmt("\\x%02x", byte);
    } else {
      out += c;
    }
  }
  return out;
}

void CharRange::need(std::string_view literal) {
  if (!rest_.starts_with(literal)) throw Error(text("expected '", literal, "' at '", rest_, "'"));
  rest_.remove_prefix(literal.size());
}

void CharRange::needSep(std::string_view attribute) {
  need(text(", ", attribute, "="));
}

std::string_view CharRange::readWord() {
  const std::string_view word = rest_.substr(0, rest_.find_first_of(", )"));
  rest_.remove_prefix(word.size());
  return word;
}

Dovel::String CharRange::readQuoted() {
  need("'");
  Dovel::String out;
  while (!rest_.empty() && rest_.front() != '\'') {
    if (rest_.front() == '\\' && rest_.size() > 1) rest_.remove_prefix(1);
    out += rest_.front();
    rest_.remove_prefix(1);
  }
  need("'");
  return out;
}

Dovel::String desAttrPre(CharRange& range, std::string_view typeName, std::string_view attribute) {
  range.need(text(typeName, "(", attribute, "="));
  return range.readQuoted();
}

Dovel::String desAttrPost(CharRange& range, std::string_view attribute) {
  range.needSep(attribute);
  Dovel::String value = range.readQuoted();
  range.need(")");
  return value;
}

}  // namespace Zun
