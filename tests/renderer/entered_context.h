// A script context of the test's own, on JavaScriptCore, entered for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include "v8_context.h"

class EnteredContext : public testing::Test {
 protected:
  void SetUp() override {
    context_ = new engine::renderer::ContextImpl(jsc_context_new(), nullptr);
    ASSERT_TRUE(context_->Enter());
  }
  void TearDown() override { EXPECT_TRUE(context_->Exit()); }

  CefRefPtr<engine::renderer::ContextImpl> context_;
};
