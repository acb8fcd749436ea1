/*
 * Turns a mount path into directories with a typed entity at the end, and reports one status for a
 * whole group of mounts. Each mount is carried out at once and only its failure is remembered;
 * closing the group leads to the status, which a mounter receives as a change. An empty group
 * completes within the close, others through a scheduled activity, unless an interceptor takes
 * over.
 */
#include "platform/Ombrel.h"

#include "platform/Environment.h"
#include "platform/Pairlog.h"

ZUN_UNIT(Ombrel)

namespace Ombrel {
namespace {

// Keeps every tree shallow enough to be saved and read back.
constexpr std::size_t maxPathDepth = 32;

std::vector<Dovel::String> splitPath(std::string_view path) {
  std::vector<Dovel::String> names;
  // For "a/b" the start goes 0, 2, 4 and the loop ends. For "a/" it reaches 2, which equals the
  // size, so the trailing slash yields an empty name and is refused.
  for (std::size_t start = 0; start <= path.size(); start += names.back().size() + 1) {
    const std::string_view name = path.substr(start, path.find('/', start) - start);
    if (name.empty() || name == "." || name == "..") {
      throw Zun::Error(Zun::text("bad path '", path, "'"));
    }
    if (names.size() == maxPathDepth) throw Zun::Error("the path is too deep");
    names.emplace_back(name);
  }
  return names;
}

}  // namespace

EntityManager::Place EntityManager::walk(std::string_view path, bool makeMissing) const {
  const std::vector<Dovel::String> names = splitPath(path);
  Dovel::Ptr<Zun::Dir> dir = root_;
  // Walks only the parents and stops at a missing one; the last name is left to the caller.
  for (auto name = names.begin(); dir && name != names.end() - 1; ++name) {
    dir = makeMissing ? dir->createEntity<Zun::Dir>(*name) : dir->entityPtr<Zun::Dir>(*name);
  }
  return {dir, names.back()};
}

Dovel::Ptr<Zun::Entity> EntityManager::ensureEntity(std::string_view path,
                                                    std::string_view typeName) {
  const Zun::TypeInfo* type = Zun::findType(typeName);
  if (!type || !type->newEntityForDir) return nullptr;
  const Place place = makePlace(path);
  if (!place.dir) return nullptr;
  Dovel::Ptr<Zun::Entity> entity = place.dir->createEntity(typeName, place.name);
  return type->isInstance(*entity) ? entity : nullptr;
}

Dovel::Ptr<MountGroup> EntityManager::getMountGroup(Mounter* mounter) {
  auto group = Dovel::make<MountGroup>(Dovel::Ptr<EntityManager>(this));
  if (mounter) mounter->mountGroupIs(group);
  return group;
}

void MountGroup::doMount(const Mount& mount) {
  mounts_.push_back(mount);
  if (entityManager_->ensureEntity(mount.path, mount.typeName)) return;
  TRACE(0, " Cannot mount ", mount.path, " as ", mount.typeName);
  failed_ = true;
}

void MountGroup::doClose(bool, const Dovel::String&, Zun::Seconds) {
  const Dovel::Ptr<MountGroup> self(this);
  const auto& interceptor = Platform::environment().mountInterceptor;
  if (interceptor && interceptor(self)) return;
  if (mounts_.empty()) return complete();
  // The caller may drop its reference after closing, so the group holds itself until the
  // completion runs.
  selfWhilePending_ = self;
  completion_.runSoon();
}

void MountGroup::complete() {
  // Moving the reference out ends the group's hold on itself, while the local one keeps it alive
  // until the status is set.
  const Dovel::Ptr<MountGroup> keepAlive = std::move(selfWhilePending_);
  mountStatusIs(failed_ ? mountFailed_ : mountSuccess_);
}

void Mounter::mountGroupDispatch(const Dovel::Change& change) {
  if (change.is(MountGroup::mountStatusAttr)) handleMountStatus(mountGroup_->mountStatus());
}

}  // namespace Ombrel
