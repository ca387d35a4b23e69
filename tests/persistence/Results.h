#pragma once
// Results of fallible calls as gtest assertions: a failure prints the
// result's error message.
//
//   ASSERT_TRUE(Ok(PrefsTables::FromJsonText(text, back)));

#include <gtest/gtest.h>

#include "platform/base/Result.h"

template <class T>
::testing::AssertionResult Ok(const Engine::Result<T>& result) {
  if (result.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.error().message;
}
