// The barrier's eyes. Each watcher has the barrier evaluate its one module when it is made and
// whenever the state that it watches changes. The barrier owns them all, and so outlives them.
#pragma once

#include "QuelvinCentral/Common.h"

namespace QuelvinCentral {

class FeatureAgentAggrModStatusCollSm;

/// Watches the state that is asked of the feature agents for one module.
class FeatureAgentModConfigSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, FeatureAgentModConfigSm)
  ZUN_INPUT(FeatureAgentModConfig, featureAgentModConfig, handleInitState)

  FeatureAgentModConfigSm(String name, const Ptr<const FeatureAgentModConfig>& request,
                          FeatureAgentAggrModStatusCollSm* aggrSm)
      : name_(std::move(name)), aggrSm_(aggrSm) {
    featureAgentModConfigIs(request);
  }

 private:
  void handleInitState();

  String name_;
  FeatureAgentAggrModStatusCollSm* aggrSm_;
};

/// Watches the state that one feature agent has reached for one module.
class FeatureAgentModStatusSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, FeatureAgentModStatusSm)
  ZUN_INPUT(FeatureAgentModStatus, featureAgentModStatus, handleInitState)

  FeatureAgentModStatusSm(String name, const Ptr<const FeatureAgentModStatus>& status,
                          FeatureAgentAggrModStatusCollSm* aggrSm)
      : name_(std::move(name)), aggrSm_(aggrSm) {
    featureAgentModStatusIs(status);
  }

 private:
  void handleInitState();

  String name_;
  FeatureAgentAggrModStatusCollSm* aggrSm_;
};

/// Keeps one `FeatureAgentModStatusSm` for each module that one feature agent reports on.
class FeatureAgentModStatusCollSm : public Zun::StateMachine {
  ZUN_TYPE(QuelvinCentral, FeatureAgentModStatusCollSm)
  ZUN_INPUT(FeatureAgentModStatusDir, featureAgentModStatusColl, handleInitialized)
  ZUN_CHILDREN(FeatureAgentModStatusSm, modStatusSm)

  FeatureAgentModStatusCollSm(String name, const Ptr<const FeatureAgentModStatusDir>& statusDir,
                              FeatureAgentAggrModStatusCollSm* aggrSm)
      : name_(std::move(name)), aggrSm_(aggrSm) {
    featureAgentModStatusCollIs(statusDir);
  }

 private:
  void handleInitialized();
  void handleFeatureAgentModStatus();
  void handleFeatureAgentModStatus(const String& module);

  String name_;
  FeatureAgentAggrModStatusCollSm* aggrSm_;
};

}  // namespace QuelvinCentral
