#pragma once

#include <filesystem>

#include "platform/Zun.h"

namespace Host {

/// What outlives a run. Every operation throws `Zun::Error` when it fails.
class StateDirectory {
 public:
  /// Makes the directory if it is missing, and holds it against other hosts while this object
  /// lives. An empty path asks for a temporary one, which needs no lock and goes with this object.
  explicit StateDirectory(const std::filesystem::path& path);
  StateDirectory(const StateDirectory&) = delete;
  StateDirectory& operator=(const StateDirectory&) = delete;
  ~StateDirectory();

  const std::filesystem::path& path() const { return path_; }

  /// The stored database, or an empty one.
  Dovel::Ptr<Zun::Dir> load() const;
  /// Replaces the stored database atomically.
  void save(const Zun::Dir& root) const;

 private:
  std::filesystem::path stateFile() const { return path_ / "state.json"; }

  std::filesystem::path path_;
  bool temporary_;
  int lock_ = -1;
};

}  // namespace Host
