#pragma once
// A gtest check of a fallible call's result that shows the error's message
// when it failed:
//
//   ASSERT_TRUE(Succeeds(Runtime::Frame(&backend)));
//   Result<Sprite*> s = Assets::Load<Sprite>("sprites/cup.png");
//   ASSERT_TRUE(Succeeds(s));
//
// and the value of one that must succeed, for a table of cases:
//
//   EXPECT_EQ(Must(cipher.Base64Decode(text)), plain);   // a failure is reported

#include <gtest/gtest.h>

#include <utility>

#include "platform/base/Result.h"

template <class T>
testing::AssertionResult Succeeds(const Engine::Result<T>& result) {
  if (result) return testing::AssertionSuccess();
  return testing::AssertionFailure() << result.error().message;
}

// The value of a result that must succeed. A failure is reported with the
// error's message and a default value comes back, so the case still fails
// and the other cases still run.
template <class T>
T Must(Engine::Result<T> result) {
  EXPECT_TRUE(result.ok()) << result.error().message;
  return result.ok() ? std::move(*result) : T{};
}
