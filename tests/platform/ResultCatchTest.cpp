// Results of fallible calls and the edge where an exception becomes one:
// a value or an error passes through unchanged, and every kind of thrown
// thing turns into a message without escaping.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/base/Catch.h"
#include "platform/base/Result.h"

namespace {

using Engine::Error;
using Engine::Result;
using Engine::Status;

// An odd negative number fails too, since its remainder is -1 and not zero.
Result<int> Half(int n) {
  if (n % 2) return Error{std::to_string(n) + " is odd"};
  return n / 2;
}

// An error passes up through a caller that has a different value type.
Result<std::string> Quarter(int n) {
  // Either halving can fail: 7 stops here, while 6 becomes 3 and stops at the second call, so the
  // message names 3 and not 6.
  Result<int> h = Half(n);
  // Returning h itself would not do, as it holds an int; only the error fits both result types.
  if (!h) return h.error();
  Result<int> q = Half(*h);
  if (!q) return q.error();
  return std::to_string(*q);
}

TEST(Result, AValueOrAnErrorPassesThroughCallers) {
  struct Case {
    int n;
    const char* value;  // empty: an error
    const char* error;
  };
  const Case cases[] = {{8, "2", ""}, {6, "", "3 is odd"}, {7, "", "7 is odd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Result<std::string> r = Quarter(c.n);
    // Tests the first character, so an empty expected value stands for failure.
    EXPECT_EQ(r.ok(), *c.value != 0);
    if (r) EXPECT_EQ(*r, c.value);
    else EXPECT_EQ(r.error().message, c.error);
    EXPECT_EQ(r.value_or("none"), *c.value ? c.value : "none");
  }
}

TEST(Result, HoldsValuesThatCannotBeCopied) {
  Result<std::unique_ptr<int>> r = std::make_unique<int>(4);
  ASSERT_TRUE(r);
  // The result must be an rvalue here, because a unique_ptr can only be moved out.
  std::unique_ptr<int> taken = std::move(r).value();
  EXPECT_EQ(*taken, 4);
}

TEST(Status, IsEmptyOnSuccessAndKeepsTheSystemsCode) {
  Status fine;
  EXPECT_TRUE(fine);
  Status failed = Error::FromErrno(ENOENT, "/no/such/file");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, ENOENT);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check. The rest of the text depends on the system, so only its presence is checked.
  EXPECT_EQ(failed.error().message.rfind("/no/such/file: ", 0), 0u) << failed.error().message;
  EXPECT_GT(failed.error().message.size(), std::string("/no/such/file: ").size()) << "the system's text follows";
}

TEST(Catch, EveryThrownThingBecomesAMessageAndTheLineForIt) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*thrower)();
    const char* message;
    const char* line;  // Explain("the frame failed", ...)
  };
  // An exception with an empty text and a thrown object that is no std::exception share one
  // fallback message. Explain then gives the bare context, without a colon or the fallback text.
  const Case cases[] = {
      {"nothing", [] {}, "", ""},
      {"runtime_error", [] { throw std::runtime_error("disk on fire"); }, "disk on fire", "the frame failed: disk on fire"},
      {"logic_error", [] { throw std::out_of_range("index 9"); }, "index 9", "the frame failed: index 9"},
      {"empty what", [] { throw std::runtime_error(""); }, "unknown error", "the frame failed"},
      {"an int", [] { throw 42; }, "unknown error", "the frame failed"},
      {"a string", [] { throw std::string("text"); }, "unknown error", "the frame failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status s = Engine::Catch(c.thrower);
    // An empty expected message means nothing was thrown, so the status must be a success and has
    // no error to read.
    EXPECT_EQ(s.ok(), *c.message == 0);
    if (!s) {
      EXPECT_EQ(s.error().message, c.message);
      EXPECT_EQ(Engine::Explain("the frame failed", s.error()), c.line);
    }
  }
}

}  // namespace
