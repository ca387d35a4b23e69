// The log's levels and markup handling, and the touch list as the game reads
// it: phases, movement since the previous frame, and the primary touch as
// the pointer.

#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"

using namespace Engine;

namespace {

// The log tests write lines while a LogCapture is alive, or pass strings straight to the markup
// functions. The input tests feed one snapshot of the fingers or the mouse per call and then read
// the state that follows from it. Phases, deltas and button edges come from comparing a snapshot
// with the one before, so the order of the feeds in a test matters.
TEST(EngineLog, LinesReachTheCaptureWithTheirLevels) {
  LogCapture log;
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, LogLevel::Info);
  EXPECT_EQ(lines[1].level, LogLevel::Warning);
  EXPECT_EQ(lines[2].level, LogLevel::Error);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_STREQ(LogLevelName(LogLevel::Warning), "warning");
}

TEST(EngineLog, MarkupIsStrippedOrTurnedIntoTerminalColours) {
  const std::string line = "<color=#0000ffff>Audio Initialized</color> done";
  EXPECT_EQ(Log::StripMarkup(line), "Audio Initialized done");
  // A tag with only two hex digits is stripped too, so the number of digits does not decide
  // whether a tag is well formed.
  EXPECT_EQ(Log::StripMarkup("<color=#ff0000ff>a</color><color=#12>b</color>c"), "abc");
  // The closing tag stays in the text along with its rejected opening tag.
  EXPECT_EQ(Log::StripMarkup("<color=#not hex>x</color>"), "<color=#not hex>x") << "only well-formed tags go";
  EXPECT_EQ(Log::StripMarkup("a < b > c"), "a < b > c");
  std::string ansi = Log::MarkupToAnsi("<color=#ff0000ff>Request</color>");
  // The digits ff, 00 and 00 become 255;0;0. The last pair has no place in the escape sequence and
  // is dropped, and the closing tag becomes the reset code.
  EXPECT_EQ(ansi, "\x1b[38;2;255;0;0mRequest\x1b[0m");
}

TEST(EngineLog, MalformedColourTagsNeverThrow) {
  // Log lines may quote text from files; a bad tag must not end the program.
  for (const char* text : {"<color=#zzzzzz>x</color>", "<color=#12>x", "<color=#", "<color=#ff00gg>", "</color>"}) {
    SCOPED_TRACE(text);
    std::string out;
    EXPECT_NO_THROW(out = Log::MarkupToAnsi(text));
    EXPECT_NO_THROW(Log::StripMarkup(text));
  }
}

using Fingers = std::vector<std::pair<int, Vector2>>;

TEST(EngineInput, TouchPhasesFollowTheFingers) {
  Input::FeedFingers({{7, {100, 200}}});
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the primary touch is the pointer";

  // Finger 7 has not moved, so it is Stationary and the button counts as held but no longer as
  // newly pressed.
  Input::FeedFingers({{7, {100, 200}}, {9, {300, 200}}});
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));

  // The fingers are fed in reverse order on purpose. Finger 7 goes from (100, 200) to (90, 200), a
  // delta of (-10, 0), and finger 9 from (300, 200) to (310, 190), a delta of (10, -10).
  Input::FeedFingers({{9, {310, 190}}, {7, {90, 200}}});
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7) << "touches stay in landing order";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_TRUE(Input::GetTouch(0).deltaPosition.Exactly({-10, 0}));
  EXPECT_TRUE(Input::GetTouch(1).deltaPosition.Exactly({10, -10}));
  EXPECT_TRUE(Input::mousePosition() == Vector3(90, 200, 0));

  // Finger 7 is gone from the snapshot but is still listed once as Ended, so the count stays at 2.
  Input::FeedFingers({{9, {310, 190}}});
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // With finger 7 dropped, finger 9 moves up to index 0. An index is therefore not a lasting
  // identity, but fingerId is.
  Input::FeedFingers({{9, {310, 190}}});
  ASSERT_EQ(Input::touchCount(), 1) << "an ended touch is reported once";
  EXPECT_EQ(Input::GetTouch(0).fingerId, 9);

  Input::FeedFingers({});
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::FeedFingers({});
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(EngineInput, TheMouseIsThePointerWhenNoFingerIsDown) {
  Input::FeedMouse({5, 6}, true);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The button was already down in the last snapshot, so moving the mouse is not a new press.
  Input::FeedMouse({7, 6}, true);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::FeedMouse({7, 6}, false);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::mousePosition() == Vector3(7, 6, 0));
}

}  // namespace
