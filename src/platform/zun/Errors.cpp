/*
 * Words the framework's errors and throws them; none of these functions returns.
 */
#include "platform/zun/Errors.h"

#include "platform/zun/Text.h"

namespace Zun {

void throwNewEntityArgsException(std::string_view typeName) {
  throw Error(text(typeName, " takes no constructor arguments"));
}

void throwNullArgumentException(std::string_view argument) {
  throw Error(text(argument, " must not be null"));
}

// The attribute's name goes in front of the message and the type stays RangeError, so handlers of
// that type still catch it.
void rethrowFromDeserializeAttr(const RangeError& error, std::string_view attribute) {
  throw RangeError(text(attribute, ": ", error.what()));
}

void Impl::throwMutatorReinstantiating(std::string_view typeName, std::string_view key) {
  throw Error(text(typeName, " '", key, "' exists with other arguments"));
}

}  // namespace Zun
