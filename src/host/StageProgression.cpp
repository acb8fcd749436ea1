#include "host/StageProgression.h"

#include "platform/companion/Paths.h"

namespace Host {
namespace {

String inCell(const String& relativePath) {
  return Cell::path(relativePath, Cell::own);
}

}  // namespace

StageProgression::StageProgression(Ombrel::EntityManager& database, Console& console,
                                   String stageClass, std::vector<String> stages)
    : database_(database),
      console_(console),
      stageClass_(std::move(stageClass)),
      paths_(stageClass_, QuelvinCentral::agentName),
      stages_(std::move(stages)) {
  announce("");
  if (const auto stored = database_.getEntity<Stage::AgentStatus>(inCell(paths_.agentStatus))) {
    stored->joinedStageDelAll();
    stored->completeStageDelAll();
  }
}

void StageProgression::start() {
  announce("");
  current_ = 0;
  agentStatusIs(database_.getEntity<Stage::AgentStatus>(inCell(paths_.agentStatus)));
  advanceActivity_.runSoon();
}

void StageProgression::agentStatusDispatch(const Dovel::Change&) {
  advanceActivity_.runSoon();
}

void StageProgression::advance() {
  for (; current_ < stages_.size(); ++current_) {
    const String& stage = stages_[current_];
    if (!agentStatus_ || !agentStatus_->joinedStageHas(stage)) continue;
    announce(stage);
    if (!agentStatus_->completeStageHas(stage)) return;
    console_.print("stage: ", stageClass_, " ", stage, " complete");
  }
  announce("");
  agentStatusDel();
  markComplete();
  // The completion is this cell's own; the other supervisor sees only the upgrade status. An
  // upgrade belongs to the supervisor that reloads, so a standby's boot leaves it alone.
  const auto upgrade = database_.getEntity<Hux::HuxStatus>(QuelvinCentral::Path::huxStatus);
  const auto redundancy =
      database_.getEntity<Redundancy::RedundancyStatus>(inCell(Redundancy::statusPath));
  if (upgrade && stageClass_ == Stage::bootClass && redundancy &&
      redundancy->mode() == Redundancy::RedundancyMode::active) {
    upgrade->inProgressIs(false);
  }
}

void StageProgression::markComplete() {
  if (const auto completion =
          database_.ensureEntity<Stage::CompletionStatusDir>(inCell(paths_.completionStatus))) {
    completion->completeInstanceIs(Stage::StageInstance::defaultName());
  }
}

void StageProgression::announce(const String& stage) {
  if (const auto progress = database_.getEntity<Stage::ProgressDir>(inCell(paths_.progress))) {
    progress->stageIs(stage);
  }
}

}  // namespace Host
