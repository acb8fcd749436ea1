#pragma once

#include "QuelvinCentral/slice/ResetRequestDirSm.h"

namespace QuelvinCentral {

/// Keeps one `ResetRequestDirSm` for each requester's directory under the reset root.
class QCResetRootDirSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, QCResetRootDirSm)
  ZUN_INPUT(Zun::Dir, resetRootDir)
  ZUN_CHILDREN(ResetRequestDirSm, agentResetRequestSm)

  QCResetRootDirSm(const Ptr<const Zun::Dir>& resetRootDir, Ptr<ResetStatus> resetStatus,
                   CentralSm* central, Ptr<const Bexo::TimerWheel> timerWheel,
                   Ptr<FeatureAgentRunnability> featureAgentRunnability);

  /// Makes the directory machines that are missing. It runs no request again.
  void handleAgentResetDir();
  /// Whether any request of any requester needs the feature agents stopped.
  bool holdsFeatureAgents() const;

 private:
  void handleInitialized();
  void handleAgentResetDir(const String& name);

  Ptr<ResetStatus> resetStatus_;
  CentralSm* central_;
  Ptr<const Bexo::TimerWheel> timerWheel_;
  Ptr<FeatureAgentRunnability> featureAgentRunnability_;
};

}  // namespace QuelvinCentral
