#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "support/Chassis.h"

namespace QuelvinCentral {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Zun::text;

class ChassisTest : public testing::Test, public Chassis {
 protected:
  /// Keeps the mount groups of new slices pending; the test completes them.
  void holdSliceMounts() {
    Platform::environment().mountInterceptor = [this](const Ptr<Ombrel::MountGroup>& group) {
      if (group->mounts().empty()) heldMounts_.push_back(group);
      return group->mounts().empty();
    };
  }
  void completeSliceMounts(Ombrel::MountStatus status = Ombrel::mountSuccess()) {
    for (const auto& group : std::exchange(heldMounts_, {})) group->mountStatusIs(status);
    wait(0);
  }

  /// Leaves a slice that was running re-enabled, and waiting for the frozen feature agent
  /// "Routing".
  void reEnableAndStall(const String& slice) {
    freeze("Routing");
    completeIs(slice, false);
    completeIs(slice, true);
    ASSERT_FALSE(state(slice).enabled);
    ASSERT_THAT(launchedSlices(), Contains(slice));
  }

 private:
  std::vector<Ptr<Ombrel::MountGroup>> heldMounts_;
};

/// For a test that needs per-process state (a toggle, the family flag) as a new process has it.
/// Runs the current test again in such a process, and returns true only there.
inline bool inOwnProcess() {
  if (std::getenv("QUELVIN_OWN_PROCESS")) return true;
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  const String command =
      text("QUELVIN_OWN_PROCESS=1 '", std::filesystem::read_symlink("/proc/self/exe").native(),
           "' --gtest_brief --gtest_filter=", test.test_suite_name(), ".", test.name());
  EXPECT_EQ(std::system(command.c_str()), 0);
  return false;
}

}  // namespace QuelvinCentral
