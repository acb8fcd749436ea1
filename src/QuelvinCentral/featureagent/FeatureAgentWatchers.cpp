#include "QuelvinCentral/featureagent/FeatureAgentWatchers.h"

#include "QuelvinCentral/featureagent/FeatureAgentStatusAggrSm.h"

ZUN_UNIT(FeatureAgentStatusAggrSm)

namespace QuelvinCentral {

void FeatureAgentModConfigSm::featureAgentModConfigDispatch(const Dovel::Change& change) {
  if (change.is(FeatureAgentModConfig::initStateAttr)) handleInitState();
}

void FeatureAgentModConfigSm::handleInitState() {
  TRACE(0, " name: ", name_);
  aggrSm_->updateInitState(name_);
}

void FeatureAgentModStatusSm::featureAgentModStatusDispatch(const Dovel::Change& change) {
  if (change.is(FeatureAgentModStatus::initStateAttr)) handleInitState();
}

void FeatureAgentModStatusSm::handleInitState() {
  TRACE(0, " name: ", name_);
  aggrSm_->updateInitState(name_);
}

void FeatureAgentModStatusCollSm::featureAgentModStatusCollDispatch(const Dovel::Change& change) {
  if (const String* module = change.keyIn(FeatureAgentModStatusDir::featureAgentModStatusAttr)) {
    handleFeatureAgentModStatus(*module);
  }
}

void FeatureAgentModStatusCollSm::handleInitialized() {
  TRACE(0, " name: ", name_);
  handleFeatureAgentModStatus();
}

void FeatureAgentModStatusCollSm::handleFeatureAgentModStatus() {
  TRACE(0);
  for (const auto& [module, status] : featureAgentModStatusColl_->featureAgentModStatus()) {
    handleFeatureAgentModStatus(module);
  }
}

void FeatureAgentModStatusCollSm::handleFeatureAgentModStatus(const String& module) {
  TRACE(0, " module: ", module);
  const auto status = featureAgentModStatusColl_->featureAgentModStatus(module);
  if (!status) {
    TRACE(0, " Deleting modStatusSm");
    modStatusSmDel(module);
    return;
  }
  TRACE(0, " Creating modStatusSm");
  if (modStatusSm(module)) {
    TRACE(0, " Deleting old modStatusSm");
    modStatusSmDel(module);
  }
  modStatusSmIs(module, status, aggrSm_);
}

}  // namespace QuelvinCentral
