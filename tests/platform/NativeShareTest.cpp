// Tests of the share sheet: the Android intent built step by step through
// the Java bridge, the substitute bridge, and failures at every step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/android/JavaBridge.h"
#include "platform/android/Native.h"
#include "platform/engine/Log.h"
#include "support/FakeJavaBridge.h"

namespace {

using Fakes::FakeJavaBridge;
using Fakes::FakeJavaObject;

// Calls Share against a fake Java bridge that records each call, then checks the recorded calls,
// the objects built and the log. A share that works logs nothing, while one that fails leaves a
// single log text starting with this prefix and starts no activity. The fake has to be installed
// and set up before Share runs. The last test checks the bridge that stands in when none is
// installed.
const std::string kPrefix = "Dummy share called.\n";

TEST(NativeShare, AndroidBuildsASendIntentAndStartsTheChooser) {
  Engine::LogCapture log;
  auto bridge = FakeJavaBridge::Install();
  // Values that only the static fields can supply.
  bridge->staticStrings[FakeJavaBridge::kIntent]["ACTION_SEND"] = "fake.action.SEND";
  bridge->staticStrings[FakeJavaBridge::kIntent]["EXTRA_TEXT"] = "fake.extra.TEXT";

  Vesk::Native::Share("I made a slime!", "Share with");

  // The whole list is compared, so an added, dropped or reordered Java call fails here. #1 is the
  // intent and #2 the chooser wrapped around it, and it is the chooser that gets started.
  EXPECT_EQ(bridge->calls, (std::vector<std::string>{
                               "FindClass android.content.Intent",
                               "NewObject android.content.Intent()",
                               "GetStaticStringField android.content.Intent.ACTION_SEND",
                               "CallObject #1.setAction(\"fake.action.SEND\")",
                               "CallObject #1.setType(\"text/plain\")",
                               "GetStaticStringField android.content.Intent.EXTRA_TEXT",
                               "CallObject #1.putExtra(\"fake.extra.TEXT\", \"I made a slime!\")",
                               "FindClass com.vesk.engine.PlayerActivity",
                               "GetStaticObjectField com.vesk.engine.PlayerActivity.currentActivity",
                               "CallStaticObject android.content.Intent.createChooser(#1, \"Share with\")",
                               "Call activity.startActivity(#2)",
                           }));
  FakeJavaObject* intent = bridge->LastIntent();
  ASSERT_NE(intent, nullptr);
  EXPECT_EQ(intent->action, "fake.action.SEND");
  EXPECT_EQ(intent->type, "text/plain");
  // The text is the only extra: the subject is the chooser's title, not an extra.
  using Extras = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(intent->extras, (Extras{{"fake.extra.TEXT", "I made a slime!"}}));

  FakeJavaObject* chooser = bridge->LastChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->title, "Share with");
  // Compares pointers: the chooser must hold the very intent built above, not another with equal
  // fields.
  EXPECT_EQ(chooser->target.As<FakeJavaObject>(), intent);
  ASSERT_EQ(bridge->activity->started.size(), 1u);
  EXPECT_EQ(bridge->activity->started[0].As<FakeJavaObject>(), chooser);
  EXPECT_TRUE(log.Texts().empty());
}

TEST(NativeShare, EmptySubjectStillSharesTheText) {
  auto bridge = FakeJavaBridge::Install();
  Vesk::Native::Share("text", "");
  // Stops here if the share broke off early, since the next lines dereference the chooser and the
  // intent.
  ASSERT_NE(bridge->LastChooser(), nullptr);
  EXPECT_EQ(bridge->LastChooser()->title, "");
  EXPECT_EQ(bridge->LastIntent()->extras.at(0).second, "text");
  EXPECT_EQ(bridge->activity->started.size(), 1u);
}

TEST(NativeShare, WithoutABridgeLogsOneLineNamingTheClass) {
  Engine::LogCapture log;
  Vesk::Native::Share("text", "subject");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Info);
  // Finding the intent class is the first step, so the substitute bridge's error for it is the one
  // logged. This needs no bridge to be left installed by an earlier test.
  EXPECT_EQ(log.Lines()[0].text, kPrefix + "java bridge unavailable: cannot find class android.content.Intent");
}

TEST(NativeShare, NoCurrentActivityLogsAndStartsNothing) {
  Engine::LogCapture log;
  auto bridge = FakeJavaBridge::Install();
  bridge->hasCurrentActivity = false;
  Vesk::Native::Share("text", "subject");
  ASSERT_EQ(log.Texts().size(), 1u);
  // rfind from position 0 can only match at the start, so this checks that the text begins with
  // the prefix.
  EXPECT_EQ(log.Texts()[0].rfind(kPrefix, 0), 0u);
  EXPECT_NE(log.Texts()[0].find("no current activity"), std::string::npos);
  EXPECT_TRUE(bridge->activity->started.empty());
  // Looks at the calls as well as the started list, because an attempt that failed would leave
  // that list empty too.
  for (const auto& call : bridge->calls) EXPECT_EQ(call.find("startActivity"), std::string::npos) << call;
}

TEST(NativeShare, AFailingStepSkipsTheRestAndLogsItsError) {
  // Each failure point, with the index of its call in the full sequence.
  struct Case {
    const char* failOn;
    // Counts from 0 in the sequence of the first test. The failing call is recorded as well, so a
    // failure in setType at index 4 leaves five calls. The intent's class name already fails at
    // FindClass, which is why no case has index 1.
    std::size_t callIndex;
  } cases[] = {
      {"android.content.Intent", 0}, {"ACTION_SEND", 2}, {"setAction", 3},
      {"setType", 4},                {"EXTRA_TEXT", 5},  {"putExtra", 6},
      {"com.vesk.engine.PlayerActivity", 7}, {"currentActivity", 8}, {"createChooser", 9},
      {"startActivity", 10},
  };
  for (const Case& c : cases) {
    // Log and bridge are made anew for each case, so that the counts hold one share only.
    Engine::LogCapture log;
    auto bridge = FakeJavaBridge::Install();
    bridge->failOn = c.failOn;
    Vesk::Native::Share("text", "subject");
    EXPECT_EQ(bridge->calls.size(), c.callIndex + 1) << c.failOn;
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{kPrefix + "fake failure at " + c.failOn})) << c.failOn;
    EXPECT_TRUE(bridge->activity->started.empty()) << c.failOn;
  }
}

TEST(NativeShare, AMissingPlayerClassIsReported) {
  Engine::LogCapture log;
  auto bridge = FakeJavaBridge::Install();
  // Uses the name constant from Native, so the missing class is the one Share asks for. By then
  // the intent is complete, and the share still has to end in a log line.
  bridge->missingClasses.insert(Vesk::Native::playerActivityClass);
  Vesk::Native::Share("text", "subject");
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{kPrefix + "java.lang.ClassNotFoundException: com.vesk.engine.PlayerActivity"}));
}

TEST(NativeShare, ANonStandardFailureIsCaughtToo) {
  Engine::LogCapture log;
  auto bridge = FakeJavaBridge::Install();
  bridge->failOn = "setType";
  // The same step without this flag logs "fake failure at setType". With it no message can be
  // read, so Share falls back to a fixed text and still lets nothing escape to its caller.
  bridge->foreignFailure = true;
  Vesk::Native::Share("text", "subject");
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{kPrefix + "unknown error"}));
}

TEST(JavaBridgeInstall, RemovingABridgePutsTheSubstituteBack) {
  auto bridge = FakeJavaBridge::Install();
  EXPECT_EQ(Android::JavaBridge::Current(), bridge);
  // Installing null does not make Current null: callers get a bridge whose calls throw, and so
  // need no null check.
  Android::JavaBridge::Install(nullptr);
  auto current = Android::JavaBridge::Current();
  ASSERT_NE(current, nullptr);
  EXPECT_THROW(current->FindClass("x.Y"), Android::JavaException);
  try {
    current->NewObject("x.Y", {});
    // Without this line the test would pass if NewObject returned normally. The try block is there
    // because the message is checked too, not just the exception's type.
    ADD_FAILURE() << "the substitute created an object";
  } catch (const Android::JavaException& e) {
    EXPECT_STREQ(e.what(), "java bridge unavailable: cannot create x.Y");
  }
}

}  // namespace
