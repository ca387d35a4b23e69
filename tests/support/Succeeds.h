#pragma once
// A gtest check of a fallible call's result that shows the error's message
// when it failed:
//
//   ASSERT_TRUE(Succeeds(Runtime::Frame(&backend)));
//   Result<Sprite*> s = Assets::Load<Sprite>("sprites/cup.png");
//   ASSERT_TRUE(Succeeds(s));

#include <gtest/gtest.h>

#include "platform/base/Result.h"

template <class T>
testing::AssertionResult Succeeds(const Engine::Result<T>& result) {
  if (result) return testing::AssertionSuccess();
  return testing::AssertionFailure() << result.error().message;
}
