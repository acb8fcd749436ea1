// The client of the state database: a tree of entities, reached by path and through mounts.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Zun.h"

namespace Ombrel {

enum MountStatus : std::uint8_t { mountPending_ = 0, mountSuccess_ = 4, mountFailed_ = 5 };

constexpr MountStatus mountSuccess() {
  return mountSuccess_;
}

/// The flags say how the mounter will use the entity. This database lives in one process and does
/// not enforce them.
struct Mount {
  Dovel::String path;
  Dovel::String typeName;
  Dovel::String flags;
};

class MountGroup;
class Mounter;

/// Paths are names separated by single slashes. Every operation throws `Zun::Error` for a path
/// that is malformed.
class EntityManager : public Dovel::Node {
  ZUN_TYPE(Ombrel, EntityManager)

  explicit EntityManager(Dovel::Ptr<Zun::Dir> root = Dovel::make<Zun::Dir>())
      : root_(std::move(root)) {}

  const Dovel::Ptr<Zun::Dir>& root() const { return root_; }

  /// Empty when nothing is there or it is not a `T`.
  template <class T = Zun::Entity>
  Dovel::Ptr<T> getEntity(std::string_view path) const {
    const Place place = find(path);
    return place.dir ? place.dir->entityPtr<T>(place.name) : nullptr;
  }

  /// The entity at `path`, made with its parents if it is missing. Empty when something of another
  /// type is in the way.
  Dovel::Ptr<Zun::Entity> ensureEntity(std::string_view path, std::string_view typeName);
  template <class T>
  Dovel::Ptr<T> ensureEntity(std::string_view path) {
    return Dovel::cast<T>(ensureEntity(path, T::zunType.name));
  }

  /// The directory that holds the last name of a path; `dir` is empty when there is none.
  struct Place {
    Dovel::Ptr<Zun::Dir> dir;
    Dovel::String name;
  };
  Place find(std::string_view path) const { return walk(path, false); }
  /// As `find`, but makes the missing directories.
  Place makePlace(std::string_view path) { return walk(path, true); }

  /// A new group, whose completion `mounter` hears of if it is still alive. It may be null.
  Dovel::Ptr<MountGroup> getMountGroup(Mounter* mounter);

 private:
  Place walk(std::string_view path, bool makeMissing) const;

  Dovel::Ptr<Zun::Dir> root_;
};

/// Mounts that succeed or fail together. A mount makes an entity that is missing, and fails unless
/// the entity "is a" its type.
class MountGroup : public Zun::Entity, public Zun::Owner {
  ZUN_TYPE(Ombrel, MountGroup)
  ZUN_VALUE(MountStatus, mountStatus, mountPending_)

  explicit MountGroup(Dovel::Ptr<EntityManager> entityManager)
      : entityManager_(std::move(entityManager)) {}

  const std::vector<Mount>& mounts() const { return mounts_; }
  void doMount(const Mount& mount);

  /// A group without mounts has nothing to wait for and completes inside this call. Any other
  /// completes from the activity loop, and stays alive until then. The arguments concern remote
  /// databases and change nothing here.
  void doClose(bool blocking, const Dovel::String& label, Zun::Seconds timeout);

 private:
  void complete();

  Dovel::Ptr<EntityManager> entityManager_;
  std::vector<Mount> mounts_;
  bool failed_ = false;
  Dovel::Ptr<MountGroup> selfWhilePending_;
  Zun::Activity completion_{*this, [this] { complete(); }};
};

/// Hears of the completion of the mount group that it last asked for.
class Mounter : public Zun::Entity, public Zun::Owner {
 public:
  using Self = Mounter;
  using Entity::Entity;

  ZUN_INPUT(MountGroup, mountGroup)

 private:
  virtual void handleMountStatus(MountStatus status) = 0;
};

}  // namespace Ombrel
