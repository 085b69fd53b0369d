#pragma once
// A test fixture with scripted system services installed for each test. At the end of a test it
// fails on any dialog that came without a queued answer and on answers that were never used.

#include <gtest/gtest.h>

#include "framework/core/ScriptedServices.h"

namespace testsupport {

class ScriptedServicesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(services->Failures().isEmpty()) << services->Failures().join(QStringLiteral("\n")).toStdString();
    if (checkUnusedAnswers) {
      EXPECT_EQ(services->UnusedAnswers(), 0) << "answers were queued for dialogs that never came";
    }
  }

  fw::ScopedScriptedServices services;
  bool checkUnusedAnswers = true;
};

}  // namespace testsupport
