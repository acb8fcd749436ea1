/*
 * Turns JSON text into documents, and entities into JSON and back. Text goes through parse, whose
 * builder checks nesting and numbers while the reader runs. Entities are written in two forms: a
 * flat one for show, and a typed one for saveTree from which loadTree can rebuild the tree.
 * Attributes are read and written by the codec of the entity's type, and a type without one is
 * refused with an Error.
 */
#include "platform/zun/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Zun::Json {
namespace {

/// Builds a document from the parser's events. It bounds the nesting, and with it every recursion
/// over the document, and converts numbers itself so that each is read back exactly.
class GuardedBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, GuardedBuilder> {
 public:
  explicit GuardedBuilder(rapidjson::Document& document) : document_(document) {}

  const char* refusal() const { return refusal_; }

  bool Null() { return document_.Null(); }
  bool Bool(bool value) { return document_.Bool(value); }
  bool String(const char* string, unsigned length, bool) {
    // Copied, because the document outlives both the source text and the reader's buffer.
    return document_.String(string, length, true);
  }
  bool StartObject() { return descend() && document_.StartObject(); }
  bool StartArray() { return descend() && document_.StartArray(); }
  bool EndObject(unsigned count) { return ascend() && document_.EndObject(count); }
  bool EndArray(unsigned count) { return ascend() && document_.EndArray(count); }

  // Tries the narrowest reading first and accepts one only if it uses up every digit. 7 is taken
  // as unsigned, -7 fails there and is taken as signed, and 1.5 stops both integers at the point
  // and becomes a double. 18446744073709551616 is one too large for 64 bits and also becomes a
  // double, while 1e999 fits nothing and is refused.
  bool RawNumber(const char* digits, unsigned length, bool) {
    const auto readInto = [end = digits + length, digits](auto& number) {
      const auto [stop, error] = std::from_chars(digits, end, number);
      return error == std::errc{} && stop == end;
    };
    if (std::uint64_t natural = 0; readInto(natural)) return document_.Uint64(natural);
    if (std::int64_t integer = 0; readInto(integer)) return document_.Int64(integer);
    if (double real = 0; readInto(real)) return document_.Double(real);
    refusal_ = "Number out of range.";
    return false;
  }

 private:
  static constexpr int maxDepth = 100;

  // Objects and arrays count together: the 100th open one passes, the 101st sets the refusal, and
  // the false result stops the reader.
  bool descend() {
    if (++depth_ > maxDepth) refusal_ = "Nested too deeply.";
    return !refusal_;
  }
  bool ascend() { return depth_-- > 0; }

  rapidjson::Document& document_;
  int depth_ = 0;
  const char* refusal_ = nullptr;
};

const EntityCodec& codecOf(const Entity& entity) {
  const TypeInfo& type = entity.typeData();
  if (!type.codec) throw Error(text(type.name, " cannot be stored"));
  return *type.codec;
}

void writeEntity(Writer& out, const Entity& entity) {
  out.StartObject();
  codecOf(entity).writeAttributes(out, entity);
  // Children stand beside the attributes in the same object, which is where update looks for them.
  if (const auto* dir = dynamic_cast<const Dir*>(&entity)) {
    for (const auto& [name, child] : *dir) {
      Impl::writeString(out, name);
      writeEntity(out, *child);
    }
  }
  out.EndObject();
}

// Each level of the tree costs two levels of JSON, the entity and its "children": the root opens
// at depth 1, its child at 3, a grandchild at 5. These count against maxDepth when the text goes
// through parse.
void writeTypedEntity(Writer& out, const Entity& entity) {
  out.StartObject();
  out.Key("type");
  out.String(entity.typeData().name);
  out.Key("attributes");
  out.StartObject();
  codecOf(entity).writeAttributes(out, entity);
  out.EndObject();
  if (const auto* dir = dynamic_cast<const Dir*>(&entity)) {
    out.Key("children");
    out.StartObject();
    for (const auto& [name, child] : *dir) {
      Impl::writeString(out, name);
      writeTypedEntity(out, *child);
    }
    out.EndObject();
  }
  out.EndObject();
}

const Value& requiredMember(const Value& json, const char* name) {
  Impl::expect(json.IsObject() && json.HasMember(name), text("an object with '", name, "'"));
  return json[name];
}

Dovel::Ptr<Entity> readTypedEntity(const Dovel::String& name, const Value& json) {
  const auto typeName = Impl::read<Dovel::String>(requiredMember(json, "type"));
  Dovel::Ptr<Entity> entity = newStoredEntity(typeName, name);
  update(*entity, requiredMember(json, "attributes"));
  // A directory must have "children", even an empty object, as writeTypedEntity gives it. Each
  // child is complete with its own subtree before it is entered, and a repeated name replaces the
  // earlier child.
  if (const auto dir = Dovel::cast<Dir>(entity)) {
    Impl::forEachMember(requiredMember(json, "children"),
                        [&](std::string_view childName, const Value& child) {
                          dir->entityIs(readTypedEntity(Dovel::String(childName), child));
                        });
  }
  return entity;
}

Dovel::String written(void (*write)(Writer&, const Entity&), const Entity& entity) {
  rapidjson::StringBuffer buffer;
  Writer out(buffer);
  write(out, entity);
  return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace

rapidjson::Document parse(std::string_view source) {
  rapidjson::MemoryStream stream(source.data(), source.size());
  const auto malformed = [](std::size_t offset, const char* reason) {
    return Error(text("bad JSON at offset ", offset, ": ", reason));
  };
  auto build = [&](rapidjson::Document& document) {
    GuardedBuilder builder(document);
    const rapidjson::ParseResult result =
        rapidjson::Reader().Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, builder);
    // Checked first, because a handler that returns false leaves only a general termination code
    // in the result, without the builder's reason.
    if (builder.refusal()) throw malformed(result.Offset(), builder.refusal());
    if (result.IsError()) {
      throw malformed(result.Offset(), rapidjson::GetParseError_En(result.Code()));
    }
    return true;
  };
  rapidjson::Document document;
  document.Populate(build);
  // The parser takes a NUL byte for the end of the text.
  if (stream.Tell() != source.size()) throw malformed(stream.Tell(), "Stray NUL byte.");
  return document;
}

rapidjson::Document parseFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!is_regular_file(path, error)) throw Error("not a regular file");
  const std::ifstream file(path, std::ios::binary);
  if (!file) throw Error(text("cannot be opened: ", std::strerror(errno)));
  std::ostringstream content;
  // An empty file inserts nothing and leaves the view empty, which parse rejects as an empty
  // document.
  content << file.rdbuf();
  return parse(content.view());
}

std::optional<rapidjson::Document> storedMember(const std::filesystem::path& path,
                                                const Dovel::String& name) {
  // Only a certain absence counts as nothing. If the check itself fails, the path goes on to
  // parseFile, so a directory that denies access is not taken for a missing file.
  if (std::error_code error; !exists(path, error) && !error) return std::nullopt;
  const rapidjson::Document file = parseFile(path);
  Impl::expect(file.IsObject(), "an object");
  const auto found = file.FindMember(name.c_str());
  if (found == file.MemberEnd()) return std::nullopt;
  rapidjson::Document member;
  // A deep copy into the member's own allocator, since the found value belongs to the file's
  // document, which ends with this function.
  member.CopyFrom(found->value, member.GetAllocator());
  return member;
}

Dovel::String show(const Entity& entity) {
  return written(writeEntity, entity);
}

void update(Entity& entity, const Value& json) {
  Impl::forEachMember(json, [&](std::string_view name, const Value& member) {
    // Attributes take precedence over children of the same name. For a directory without
    // attributes "a" and "b", {"a": null, "b": {"x": 1}} deletes the child "a" and updates "x" on
    // the existing child "b"; a child that is not there is never made.
    if (codecOf(entity).updateAttribute(entity, name, member)) return;
    auto* dir = dynamic_cast<Dir*>(&entity);
    if (!dir) Impl::throwUnknownAttribute();
    const Dovel::String childName(name);
    if (member.IsNull()) {
      dir->deleteEntity(childName);
    } else if (const Dovel::Ptr<Entity> child = dir->entityPtr(childName)) {
      update(*child, member);
    } else {
      throw Error("no such attribute or child");
    }
  });
}

Dovel::String saveTree(const Dir& root) {
  return written(writeTypedEntity, root);
}

Dovel::Ptr<Dir> loadTree(const Value& json) {
  // The saved form holds no name for the root, so it is made with an empty one.
  auto root = Dovel::cast<Dir>(readTypedEntity({}, json));
  Impl::expect(bool(root), "a directory at the root");
  return root;
}

Dovel::Ptr<Entity> newStoredEntity(std::string_view typeName, const Dovel::String& name) {
  const TypeInfo* type = findType(typeName);
  if (!type || !type->codec) throw Error(text("unknown type '", typeName, "'"));
  return type->newEntityForDir(name, {});
}

void Impl::expect(bool fits, std::string_view what) {
  if (!fits) throw Error(text("expected ", what));
}

void Impl::writeString(Writer& out, std::string_view string) {
  out.String(string.data(), static_cast<rapidjson::SizeType>(string.size()));
}

void Impl::throwUnknownAttribute() {
  throw Error("no such attribute");
}

// Each level adds its name as the error passes, so a failure at "x" inside "b" reads "b: x: ...".
// A RangeError leaves here as a plain Error.
void Impl::forEachMember(const Value& json,
                         const std::function<void(std::string_view, const Value&)>& handle) {
  expect(json.IsObject(), "an object");
  for (const auto& member : json.GetObject()) {
    try {
      handle(stringOf(member.name), member.value);
    } catch (const Error& error) {
      throw Error(text(stringOf(member.name), ": ", error.what()));
    }
  }
}

}  // namespace Zun::Json
