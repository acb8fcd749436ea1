#pragma once

#include "QuelvinCentral/slice/ResetRequestSm.h"

namespace QuelvinCentral {

/// The requests of one requester. Each request that is not marked handled has a `ResetRequestSm`.
/// Some seconds after the last one has finished, the finished machines go and their requests are
/// marked. A mark stays until the requester deletes its request.
class ResetRequestDirSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, ResetRequestDirSm)
  ZUN_INPUT(Zun::Dir, resetDir)
  BEXO_TIMER(timerWheel, handleTimeout)
  ZUN_CHILDREN(ResetRequestSm, resetRequestSm)
  /// Finished, and waiting for the timer.
  ZUN_SET(String, deleteRequest)
  /// The marks that this machine has set, and takes with it when it goes.
  ZUN_SET(String, localHandledReq)

  static constexpr Zun::Seconds resetRequestDeletionDelay = 5.0;

  ResetRequestDirSm(String agentDirName, const Ptr<const Zun::Dir>& resetDir,
                    Ptr<ResetStatus> resetStatus, CentralSm* central,
                    const Ptr<const Bexo::TimerWheel>& timerWheel,
                    Ptr<FeatureAgentRunnability> featureAgentRunnability);
  ~ResetRequestDirSm() override { cleanup(); }

  /// The request has finished. Puts off the deletion of all the finished ones.
  void doRequestDel(const String& name);
  /// Whether any of this requester's requests needs the feature agents stopped.
  bool holdsFeatureAgents() const;

 private:
  void handleInitialized();
  void handleResetDir();
  void handleResetDir(const String& name);
  void withdraw(const String& name);
  void releaseFeatureAgentsUnlessHeld();
  void handleTimeout();
  void cleanup();

  String agentDirName_;
  Ptr<ResetStatus> resetStatus_;
  CentralSm* central_;
  Ptr<FeatureAgentRunnability> featureAgentRunnability_;
};

}  // namespace QuelvinCentral
