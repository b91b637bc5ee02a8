#include <gtest/gtest.h>

#include "model/components/ConnectControl.h"

namespace tarnwick {
namespace {

TEST(ConnectControl, ControlPerStep) {
  using Kind = ConnectControl::Kind;
  EXPECT_EQ(ConnectControl::forStep(ConnectStep::idle), (ConnectControl{Kind::button, "Connect"}));
  EXPECT_EQ(ConnectControl::forStep(ConnectStep::repair), (ConnectControl{Kind::button, "Repair"}));
  EXPECT_EQ(ConnectControl::forStep(ConnectStep::failed), (ConnectControl{Kind::button, "Try again"}));
  EXPECT_EQ(ConnectControl::forStep(ConnectStep::busy), (ConnectControl{Kind::busy, "Connecting"}));
  EXPECT_EQ(ConnectControl::forStep(ConnectStep::done), (ConnectControl{Kind::done, "Connected"}));
}

}  // namespace
}  // namespace tarnwick
