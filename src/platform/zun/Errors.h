// What the framework throws when it is misused or given bad data.
#pragma once

#include <stdexcept>
#include <string_view>

namespace Zun {

class Error : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

/// A value that its type cannot hold.
class RangeError : public Error {
 public:
  using Error::Error;
};

[[noreturn]] void throwNewEntityArgsException(std::string_view typeName);
[[noreturn]] void throwNullArgumentException(std::string_view argument);
/// Raises `error` again with the name of the attribute that was being read.
[[noreturn]] void rethrowFromDeserializeAttr(const RangeError& error, std::string_view attribute);

namespace Impl {
[[noreturn]] void throwMutatorReinstantiating(std::string_view typeName, std::string_view key);
}

}  // namespace Zun
