#pragma once

#include "QuelvinCentral/slice/FeatureAgentRunnability.h"

namespace QuelvinCentral {

class CentralSm;
class ResetRequestDirSm;

/// Carries out one request, each time its writer sets `initialized`. A module request acts at once.
/// A system reset stops the feature agents at once and resets the slices when they have had time to
/// go. A request that meets a slice which is not yet initialised waits for its own next change.
class ResetRequestSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, ResetRequestSm)
  BEXO_TIMER(timerWheel, handleTimeout)
  ZUN_INPUT(ResetRequest, resetRequest)

  static constexpr Zun::Seconds featureAgentShutdownWindow = 5.0;

  /// `resetRequestDirSm` is the owner.
  ResetRequestSm(String name, const Ptr<const Bexo::TimerWheel>& timerWheel,
                 ResetRequestDirSm* resetRequestDirSm, CentralSm* central,
                 const Ptr<const ResetRequest>& resetRequest,
                 Ptr<FeatureAgentRunnability> featureAgentRunnability);

  void handleReset();

  bool initialized() const { return initialized_; }
  /// This request was accepted and needs the gate's `inReset` raised, whichever request raised it.
  bool holdsFeatureAgents() const { return holdsFeatureAgents_; }
  bool restartsFeatureAgents() const;

 private:
  void doModuleReset(const String& sliceName, bool quickExit);
  /// Both return whether the request has finished.
  bool doModuleRequest();
  bool doSystemReset();
  void doModulePowerOff(const String& sliceName);
  void handleTimeout();
  void handleInitialized();

  void actOnSlice(const String& sliceName);
  void stopFeatureAgents();
  /// The request's fields, for traces.
  String describe() const;

  String name_;
  ResetRequestDirSm* resetRequestDirSm_;
  CentralSm* central_;
  Ptr<FeatureAgentRunnability> featureAgentRunnability_;
  bool holdsFeatureAgents_ = false;
  bool initialized_ = false;
};

}  // namespace QuelvinCentral
