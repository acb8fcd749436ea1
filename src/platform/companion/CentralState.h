// The state that the central agent shares with slice agents, feature agents and requesters.
#pragma once

#include "platform/Hardware.h"

namespace QuelvinCentral {

/// Whether a module is to run, and in which generation. All zero means no state yet.
struct ModuleInitState {
  ZUN_VALUE_TYPE(QuelvinCentral, ModuleInitState)
  ZUN_FIELD(bool, enabled)
  ZUN_FIELD(std::uint32_t, runningGenId)

  bool isEmpty() const { return *this == ModuleInitState{}; }
  void runningGenIdInc(std::uint32_t step) { runningGenId += step; }
  Dovel::String stringValue() const { return Zun::text(*this); }
};

class QCConfig : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, QCConfig)
  /// The chips that may come up before `QCStatus::allSlicesAllowed` is set.
  ZUN_SET(SchanAccel::FapId, allowedFapId)
  /// The chips that were primary before a hitless reload.
  ZUN_SET(SchanAccel::FapId, primaryFapId)
  /// 0 or less turns the watchdogs off.
  ZUN_VALUE(Zun::Seconds, watchdogTimeout)
};

class QCStatus : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, QCStatus)
  ZUN_VALUE(bool, allSlicesAllowed)
};

struct ModuleConfig {
  ZUN_VALUE_TYPE(QuelvinCentral, ModuleConfig)
  ZUN_FIELD(SchanAccel::FapId, fapId)
  ZUN_FIELD(Dovel::String, chipName)
  ZUN_FIELD(QuelvinModel, model)
  ZUN_FIELD(Dovel::String, revision)
};

/// What the central agent asks of one slice agent. The generation of `initState` only rises, and
/// the other attributes are written before the `initState` that they belong to.
class ModuleConfigDir : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, ModuleConfigDir)
  ZUN_VALUE(ModuleInitState, initState)
  ZUN_VALUE(ModuleInitState, quickExitInitState)
  ZUN_VALUE(Fru::GenerationId, fruGenId)
  ZUN_RECORDS(SchanAccel::FapId, ModuleConfig, moduleConfig, fapId)
};

class ModuleStatus : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, ModuleStatus)
  ZUN_VALUE(std::uint32_t, quelvinIntfToPortId)
};

class CopStatus : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, CopStatus)
  ZUN_VALUE(std::uint32_t, unit)
  ZUN_VALUE(SchanAccel::Fapmask, fapmask)
  /// Means something only inside this process, and so is neither shown nor stored.
  Dovel::Ptr<Dovel::Node> driver;
  ZUN_VALUE(bool, ready)
};

/// What one slice agent reports. It writes `initState` after the collections.
class ModuleStatusDir : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, ModuleStatusDir)
  ZUN_ENTITIES(SchanAccel::FapId, ModuleStatus, moduleStatus)
  ZUN_ENTITIES(Dovel::String, CopStatus, copStatus)
  ZUN_VALUE(std::uint64_t, aliveCounter)
  ZUN_VALUE(ModuleInitState, initState)
};

class WarmModules : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, WarmModules)
  ZUN_SET(SchanAccel::FapId, fap)
};

/// The state that the feature agents are asked to bring one module to.
class FeatureAgentModConfig : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, FeatureAgentModConfig)
  ZUN_VALUE(ModuleInitState, initState)
};

class FeatureAgentModConfigDir : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, FeatureAgentModConfigDir)
  ZUN_ENTITIES(Dovel::String, FeatureAgentModConfig, featureAgentModConfig)
};

/// The state that one feature agent, or all of them, have brought one module to.
class FeatureAgentModStatus : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, FeatureAgentModStatus)
  ZUN_VALUE(ModuleInitState, initState)
};

class FeatureAgentModStatusDir : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, FeatureAgentModStatusDir)
  ZUN_ENTITIES(Dovel::String, FeatureAgentModStatus, featureAgentModStatus)
};

inline Dovel::Ptr<FeatureAgentModStatusDir> featureAgentModStatusDirFactory(
    const Dovel::String& name) {
  return Dovel::make<FeatureAgentModStatusDir>(name);
}

enum class ResetType : std::uint32_t { moduleRequest = 1, systemReset = 2 };

enum class ResetReason : std::uint32_t {
  moduleReset = 2,
  powerOff = 3,
  quickExit = 4,
  /// Carried out exactly like `moduleReset`.
  moduleRestart = 6,
};

/// Written by another agent, which sets `initialized` last.
class ResetRequest : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, ResetRequest)
  ZUN_VALUE(ResetType, resetType)
  ZUN_VALUE(Dovel::String, cause)
  ZUN_VALUE(ResetReason, reason)
  ZUN_VALUE(bool, featureAgentsReset)
  ZUN_SET(Dovel::String, featureAgentResetList)
  ZUN_SET(Dovel::String, featureAgentExcludeList)
  ZUN_VALUE(bool, resetSlices)
  ZUN_VALUE(SchanAccel::FapId, fapId)
  /// The generation that the requester saw; a module reset of any other is dropped.
  ZUN_VALUE(std::uint32_t, runningGenId)
  ZUN_VALUE(bool, initialized)
};

class ResetStatus : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, ResetStatus)
  /// Request names alone, whoever the requester is.
  ZUN_SET(Dovel::String, handledReq)
};

/// The chips that the two configuration stages still wait for.
class StageStatus : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, StageStatus)
  ZUN_SET(SchanAccel::FapId, pendingLaunchFapId)
  ZUN_SET(SchanAccel::FapId, pendingModuleConfigUpdateFapId)
};

/// The primary switchcard. It is overwritten but never cleared.
class PrimaryInfo : public Zun::Entity {
  ZUN_ENTITY(QuelvinCentral, PrimaryInfo)
  ZUN_VALUE(Dovel::String, sliceId)
  ZUN_VALUE(SchanAccel::FapId, fapId)
  ZUN_VALUE(Dovel::String, chipName)
};

}  // namespace QuelvinCentral
