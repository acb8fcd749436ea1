/*
 * Keeps one JSON file in a directory that is either locked while the object lives or made afresh
 * and deleted with it. The constructor settles which case holds, and `load` and `save` then work
 * on the same path. A save writes and syncs a draft beside the file, then renames it over the old
 * one, so a reader finds the old content or the new.
 */
#include "host/StateDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/zun/Json.h"

namespace Host {
namespace {

namespace fs = std::filesystem;

Zun::Error failure(const fs::path& path, const Dovel::String& reason) {
  return Zun::Error(path.native() + ": " + reason);
}

bool writeDurably(const fs::path& path, const Dovel::String& content) {
  // `x` refuses a name that exists, which is why `save` unlinks the old draft first.
  std::FILE* file = std::fopen(path.c_str(), "wxe");
  if (!file) return false;
  // `fflush` must precede `fsync`, which sees only what has left the stdio buffer.
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                       std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  return std::fclose(file) == 0 && written;
}

// The lock is on the directory itself and goes with the descriptor, so a kill leaves none behind.
int lock(const fs::path& path) {
  const int directory = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) throw failure(path, std::strerror(errno));
  if (flock(directory, LOCK_EX | LOCK_NB) == 0) return directory;
  // Kept now, because `close` may overwrite `errno`.
  const int error = errno;
  close(directory);
  throw failure(path, error == EWOULDBLOCK ? "is in use by another host" : std::strerror(error));
}

}  // namespace

StateDirectory::StateDirectory(const fs::path& path) : path_(path), temporary_(path.empty()) {
  std::error_code error;
  if (temporary_) {
    Dovel::String pattern = fs::temp_directory_path(error) / "quelvin-host.XXXXXX";
    if (error) throw failure("temporary directory", error.message());
    // `mkdtemp` writes the chosen name into `pattern` itself.
    if (!mkdtemp(pattern.data())) throw failure(pattern, std::strerror(errno));
    path_ = pattern;
  } else if (create_directories(path_, error); error) {
    throw failure(path_, error.message());
  } else {
    lock_ = lock(path_);
  }
}

StateDirectory::~StateDirectory() {
  std::error_code ignored;
  if (temporary_) remove_all(path_, ignored);
  if (lock_ >= 0) close(lock_);
}

Dovel::Ptr<Zun::Dir> StateDirectory::load() const {
  // Only a file known to be missing gives an empty tree. If the check itself fails, parsing goes
  // ahead and reports the trouble.
  if (std::error_code error; !exists(stateFile(), error) && !error) return Dovel::make<Zun::Dir>();
  try {
    return Zun::Json::loadTree(Zun::Json::parseFile(stateFile()));
  } catch (const Zun::Error& error) {
    throw failure(stateFile(), error.what());
  }
}

void StateDirectory::save(const Zun::Dir& root) const {
  // Always the same name, so that the draft of a killed host goes with the next save.
  const fs::path draft = stateFile() += ".draft";
  unlink(draft.c_str());
  if (!writeDurably(draft, Zun::Json::saveTree(root) + '\n') ||
      std::rename(draft.c_str(), stateFile().c_str()) != 0) {
    const Dovel::String reason = std::strerror(errno);
    unlink(draft.c_str());
    throw failure(stateFile(), "cannot be replaced: " + reason);
  }
}

}  // namespace Host
