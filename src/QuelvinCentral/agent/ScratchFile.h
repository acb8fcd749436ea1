#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

#include "platform/Dovel.h"

namespace QuelvinCentral {

/// A file with a fixed name in a directory that anyone can write. It is made afresh and
/// exclusively, so nothing planted under its name is ever followed or written through. The file
/// stays when the object goes.
class ScratchFile {
 public:
  ScratchFile(const Dovel::String& path, mode_t mode);
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { close(); }

  /// False once anything has failed, the creation included.
  bool good() const { return good_; }

  /// Unbuffered.
  void write(std::string_view data);
  /// What another process has written into this very file; nothing on failure.
  std::optional<Dovel::String> read();
  void close();

 private:
  int descriptor_ = -1;
  bool good_ = false;
};

}  // namespace QuelvinCentral
