/*
 * Wraps a descriptor whose failures all collect in one flag: the constructor sets it, the read and
 * write loops run only while it holds, and closing can still clear it.
 */
#include "QuelvinCentral/agent/ScratchFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace QuelvinCentral {

ScratchFile::ScratchFile(const Dovel::String& path, mode_t mode) {
  // Whatever cannot be removed, or is put back in between, fails the exclusive creation.
  unlink(path.c_str());
  descriptor_ = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  good_ = descriptor_ >= 0;
}

void ScratchFile::write(std::string_view data) {
  while (good_ && !data.empty()) {
    const ssize_t count = ::write(descriptor_, data.data(), data.size());
    if (count > 0) {
      // A short write is no failure: if 4 of 10 bytes are taken, the next turn offers the other 6.
      data.remove_prefix(static_cast<std::size_t>(count));
    } else {
      good_ = count < 0 && errno == EINTR;
    }
  }
}

std::optional<Dovel::String> ScratchFile::read() {
  Dovel::String content;
  while (good_) {
    char block[4096];
    const ssize_t count = ::read(descriptor_, block, sizeof block);
    if (count == 0) return content;
    if (count > 0) {
      content.append(block, static_cast<std::size_t>(count));
    } else {
      good_ = errno == EINTR;
    }
  }
  return std::nullopt;
}

void ScratchFile::close() {
  // The member becomes -1 before the result is looked at, so a second close, such as the
  // destructor's, does nothing.
  if (descriptor_ >= 0 && ::close(std::exchange(descriptor_, -1)) != 0) good_ = false;
}

}  // namespace QuelvinCentral
