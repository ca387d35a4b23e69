// Input scripts: parsing (every bad line is an error naming the file and
// line), the check of object names against the loaded scene, the gestures
// each command feeds frame by frame, a whole game played from a script, and
// the `slime` program refusing a bad script before it plays a single frame.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/InputScript.h"
#include "gameplay/SlimeProgram.h"
#include "gameplay/SlimeWorld.h"
#include "platform/engine/Input.h"
#include "support/Succeeds.h"

using namespace Engine;
using namespace SlimeTest;
using App::InputScript;
using App::ScriptStep;

namespace {

// Takes script text through parsing, name checking and playing, first against the classes and then
// through the built program. The parsing tests need no scene, while Validate and Tick run with a
// SlimeWorld alive because they work on the scene it holds. A played script gets one Tick per
// frame followed by Runtime::Step, so the pointer input a Tick sets is there for that frame. Play
// wraps this loop and logs the button's edges for the gesture tests; the program tests judge exit
// codes, error text and trace lines.
std::string Fixture(const std::string& name) { return std::string(SLIME_FIXTURE_DIR) + "/gameplay/" + name; }

TEST(InputScriptParse, EveryBadLineIsAnErrorNamingTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;  // expected start of the message
  };
  // Some numbers are refused for their value, not their spelling: 99999999999 does not fit a
  // 32-bit int, nan and inf are words the standard float parsers accept, and zero is no valid
  // radius or length for a gesture.
  const Case cases[] = {
      {"wait", "s.txt:1: expected 'wait FRAMES'"},
      {"wait x", "s.txt:1: expected 'wait FRAMES'"},
      {"wait -3", "s.txt:1: expected 'wait FRAMES'"},
      {"wait 5 6", "s.txt:1: expected 'wait FRAMES'"},
      {"wait 99999999999", "s.txt:1: expected 'wait FRAMES'"},
      {"fly Water", "s.txt:1: unknown command 'fly'"},
      {"Wait 5", "s.txt:1: unknown command 'Wait'"},
      {"wait-active", "s.txt:1: expected 'wait-active OBJECT [TIMEOUT]'"},
      {"wait-active @1,2", "s.txt:1: expected 'wait-active OBJECT [TIMEOUT]'"},
      {"wait-active Water soon", "s.txt:1: expected 'wait-active OBJECT [TIMEOUT]'"},
      {"press", "s.txt:1: expected 'press TARGET'"},
      {"tap Restart now", "s.txt:1: expected 'tap TARGET'"},
      {"press +1,2", "s.txt:1: expected 'press TARGET'"},
      {"press Cup+0.7", "s.txt:1: expected 'press TARGET'"},
      {"press Cup+", "s.txt:1: expected 'press TARGET'"},
      {"press Cup+a,b", "s.txt:1: expected 'press TARGET'"},
      {"press @1;2", "s.txt:1: expected 'press TARGET'"},
      {"release now", "s.txt:1: expected 'release'"},
      {"move Cup", "s.txt:1: expected 'move TARGET FRAMES'"},
      {"move Cup 0", "s.txt:1: expected 'move TARGET FRAMES'"},
      {"drag Water 30", "s.txt:1: expected 'drag FROM TO FRAMES'"},
      {"drag Water Cup+0.7,1.6 0", "s.txt:1: expected 'drag FROM TO FRAMES'"},
      {"circle Cup 0 100", "s.txt:1: expected 'circle TARGET RADIUS FRAMES'"},
      {"circle Cup nan 100", "s.txt:1: expected 'circle TARGET RADIUS FRAMES'"},
      {"circle Cup inf 100", "s.txt:1: expected 'circle TARGET RADIUS FRAMES'"},
      {"stretch Dragger -1 100", "s.txt:1: expected 'stretch TARGET REACH FRAMES'"},
      {"stretch Dragger 1.2", "s.txt:1: expected 'stretch TARGET REACH FRAMES'"},
      // Comments and blank lines count as lines.
      {"# pour\n\nwait 3   # frames\n  bogus line", "s.txt:4: unknown command 'bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine::Result<InputScript> s = InputScript::Parse("s.txt", c.text);
    ASSERT_FALSE(s);
    const std::string& error = s.error().message;
    // rfind with position 0 can match only at the very start, so this is a prefix test and the
    // message may go on after the expected part.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    std::string text = c.text;
    // The text after the last newline, or the whole text if there is none. In the four-line case
    // this is "  bogus line" with its two leading spaces, so the message has to quote the line
    // untrimmed.
    std::string lastLine = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    EXPECT_NE(error.find(lastLine), std::string::npos) << "the line itself is quoted: " << error;
  }
}

TEST(InputScriptParse, TheDocumentedCommandsParse) {
  const char* text =
      "# pour the water\n"
      "wait-active Water            # until active\n"
      "wait 20\n"
      "drag Water Cup+0.7,1.6 30\n"
      "wait-active Spoon 300\n"
      "press Spoon\n"
      "move @0.5,-1 10\n"
      "circle Cup+0,1.3 0.6 180\n"
      "release\n"
      "stretch Dragger 1.2 240\n"
      "tap Restart\n";
  Engine::Result<InputScript> s = InputScript::Parse("s.txt", text);
  ASSERT_TRUE(Succeeds(s));
  const auto& st = s->steps();
  // Eleven lines give ten steps, because the comment line at the top makes none. The loop and the
  // indexes below rely on this count, hence the ASSERT.
  ASSERT_EQ(st.size(), 10u);
  const ScriptStep::Kind kinds[] = {
      ScriptStep::WaitActive, ScriptStep::Wait,   ScriptStep::Drag,    ScriptStep::WaitActive, ScriptStep::Press,
      ScriptStep::Move,       ScriptStep::Circle, ScriptStep::Release, ScriptStep::Stretch,    ScriptStep::Tap};
  for (size_t i = 0; i < st.size(); ++i) EXPECT_EQ(st[i].kind, kinds[i]) << i;
  EXPECT_EQ(st[0].line, 2);
  EXPECT_EQ(st[0].frames, 1200) << "the default timeout";
  EXPECT_EQ(st[3].frames, 300);
  EXPECT_EQ(st[2].a.object, "Water");
  EXPECT_EQ(st[2].b.object, "Cup");
  EXPECT_FLOAT_EQ(st[2].b.dx, 0.7f);
  EXPECT_FLOAT_EQ(st[2].b.dy, 1.6f);
  EXPECT_EQ(st[2].frames, 30);
  // With no object name, dx and dy are the point itself instead of an offset from an object.
  EXPECT_TRUE(st[5].a.object.empty()) << "a world point";
  EXPECT_FLOAT_EQ(st[5].a.dx, 0.5f);
  EXPECT_FLOAT_EQ(st[5].a.dy, -1);
  EXPECT_FLOAT_EQ(st[6].radius, 0.6f);
  EXPECT_EQ(st[9].line, 11);
  EXPECT_EQ(st[9].a.object, "Restart");
}

TEST(InputScriptParse, AMissingFileIsAnErrorNamingIt) {
  Engine::Result<InputScript> s = InputScript::Load("/no/such/script.txt");
  ASSERT_FALSE(s);
  // The tail is the system's own text for a file that does not exist, so the reason for the
  // failure has to be passed on word for word.
  EXPECT_EQ(s.error().message, "cannot open /no/such/script.txt: No such file or directory");
}

TEST(InputScriptValidate, UnknownObjectNamesAreErrorsNamingTheLine) {
  SlimeWorld w;
  struct Case {
    const char* text;
    const char* error;  // empty: valid
  };
  // Names are matched with their case, so "water" fails where "Water" passes. A target such as
  // @0,0 names no object and needs none in the scene.
  const Case cases[] = {
      {"wait-active Water\ndrag Water Cup+0.7,1.6 30\nmove @0,0 5\n", ""},  // inactive objects are fine
      {"wait 1\npress Nobody\n", "s.txt:2: no object named 'Nobody' in the scene"},
      {"drag Water Bowl+0,1 20\n", "s.txt:1: no object named 'Bowl' in the scene"},
      {"wait-active water\n", "s.txt:1: no object named 'water' in the scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine::Result<InputScript> s = InputScript::Parse("s.txt", c.text);
    // Parsing succeeds even for the unknown names, since it knows no scene; finding them is left
    // to Validate.
    ASSERT_TRUE(Succeeds(s));
    Engine::Status valid = s->Validate();
    EXPECT_EQ(valid.ok(), std::string(c.error).empty());
    // The message is read only when there is an error. A bad script that passes has already been
    // reported by the comparison above.
    if (*c.error && !valid) {
      EXPECT_EQ(valid.error().message, c.error);
    }
  }
}

// What the engine's pointer sees, frame by frame, while a script plays.
struct PointerLog {
  std::vector<std::string> edges;  // "down", "up" in frame order
  std::vector<Vector2> downAt;
};

// Plays until the script is done or `frames` run out, whichever comes first, so a caller that
// needs the end must check Done itself. The edges are read between Tick and Step, while they
// belong to the frame being played.
PointerLog Play(InputScript& s, int frames) {
  PointerLog log;
  for (int i = 0; i < frames && !s.Done(); ++i) {
    Engine::Status step = s.Tick();
    EXPECT_TRUE(Succeeds(step));
    if (Input::GetMouseButtonDown(0)) {
      log.edges.push_back("down");
      log.downAt.push_back(Input::mousePosition().XY());
    }
    // Not an else: a frame that holds both edges logs "down" and then "up", whichever was fed
    // first.
    if (Input::GetMouseButtonUp(0)) log.edges.push_back("up");
    Runtime::Step(1.0f / 60);
  }
  return log;
}

// A release is followed at once by a press, by a tap, and by a drag with a wait in between, as
// each of these starts its own press.
TEST(InputScriptPlay, EveryReleaseIsSeenBeforeTheNextPress) {
  const char* scripts[] = {"press Cup\nrelease\npress Cup\nrelease\n", "press Cup\nrelease\ntap Cup\n",
                           "press Cup\nrelease\nwait-active Cup\ndrag Cup @0,3 5\n"};
  for (const char* text : scripts) {
    SCOPED_TRACE(text);
    SlimeWorld w;
    w.Quiet();
    Engine::Result<InputScript> s = InputScript::Parse("s.txt", text);
    ASSERT_TRUE(Succeeds(s));
    PointerLog log = Play(*s, 60);
    EXPECT_TRUE(s->Done());
    // Were a release and the next press to share a frame, Play would log down, down, up, up at
    // best, so this list proves they fell in separate frames.
    EXPECT_EQ(log.edges, (Names{"down", "up", "down", "up"}));
  }
}

TEST(InputScriptPlay, ADragPressesOnItsFromTargetAndDropsOnItsToTarget) {
  // One and two frames are the tightest drags, with hardly a frame between the press and the drop;
  // 30 is an ordinary one.
  for (int frames : {1, 2, 30}) {
    SCOPED_TRACE(frames);
    SlimeWorld w;
    w.Quiet();
    w.Show("Water");
    w.Frame();
    std::string text = "drag Water Cup+0.7,1.6 " + std::to_string(frames) + "\n";
    Engine::Result<InputScript> s = InputScript::Parse("s.txt", text);
    ASSERT_TRUE(Succeeds(s));
    // Taken before playing, because the drag carries the cup away from this point.
    Vector2 water = App::Gestures::ToScreen(w.Pos("Water"));
    PointerLog log = Play(*s, 100);
    ASSERT_EQ(log.downAt.size(), 1u);
    EXPECT_NEAR(log.downAt[0].x, water.x, 0.01) << "pressed on the water cup itself";
    EXPECT_NEAR(log.downAt[0].y, water.y, 0.01);
    EXPECT_TRUE(w.Get<WaterCup>("Water")->isDrop) << "and let go over the bowl";
  }
}

TEST(InputScriptPlay, AWaitThatTimesOutIsAnErrorNamingTheLine) {
  SlimeWorld w;
  w.Quiet();  // nothing reveals the water
  Engine::Result<InputScript> s = InputScript::Parse("s.txt", "wait 2\nwait-active Water 10\n");
  ASSERT_TRUE(Succeeds(s));
  Engine::Status step;
  // The loop allows 40 frames, well over the 2 + 10 the script waits, and stops at the first
  // failed Tick so that `step` keeps its error. Play would not do here, as it expects every Tick
  // to succeed.
  for (int i = 0; i < 40 && step; ++i) {
    step = s->Tick();
    Runtime::Step(1.0f / 60);
  }
  ASSERT_FALSE(step);
  EXPECT_EQ(step.error().message, "s.txt:2: 'Water' did not become active within 10 frames");
}

TEST(InputScriptPlay, TheFixtureScriptPlaysAWholeGame) {
  // Unlike the gesture tests this one does not call Quiet, since the script has to wait for the
  // game's own steps to bring out each tool.
  SlimeWorld w;
  Engine::Result<InputScript> s = InputScript::Load(Fixture("one-game.txt"));
  ASSERT_TRUE(Succeeds(s));
  Engine::Status valid = s->Validate();
  ASSERT_TRUE(Succeeds(valid));
  // The first function ticks the script and the second ends the run once it is done. The limit is
  // 4000 frames, a little over 66 s at 60 frames a second.
  int frames = w.DriveUntil(
      [&] {
        Engine::Status step = s->Tick();
        EXPECT_TRUE(Succeeds(step));
      },
      [&] { return s->Done(); }, 4000);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(w.trace.StepMethods().back(), "Brass.ShowSlime");
  auto pictures = w.trace.Of("sprite", "SlimeResult");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]["sprite"], "slime_result_0");
  EXPECT_EQ(w.trace.Of("scene").size(), 2u) << "the restart tap loaded the scene again";
}

// The program checks the whole script before it plays: a bad line or an
// unknown name ends the run with an error naming the line, before frame 1.
TEST(InputScriptProgram, ABadScriptEndsTheRunBeforeAnythingIsPlayed) {
  // Without the program every run below would fail with a misleading exit code, so its absence is
  // reported first.
  ASSERT_TRUE(std::filesystem::exists(SlimeBinary())) << SlimeBinary();
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"bad-line.txt", "wait-active Water\nwait 20\npour Water Cup\n", "bad-line.txt:3: unknown command 'pour'"},
      {"bad-offset.txt", "drag Water Cup+0.7;1.6 30\n", "bad-offset.txt:1: expected 'drag FROM TO FRAMES'"},
      {"unknown-name.txt", "wait-active Water\n\ndrag Water Bowl+0,1 20\n",
       "unknown-name.txt:3: no object named 'Bowl' in the scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Script and trace are named after the case, so no case reads what another one wrote.
    const std::string script = TestFile(c.file), trace = TestFile(std::string(c.file) + ".jsonl");
    WriteFile(script, c.text);
    SlimeRun r = RunSlime("--headless --script '" + script + "' --trace '" + trace + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Records of frame 0 are allowed, since they come before the first played frame. An empty
    // trace passes as well.
    for (auto& j : ReadTrace(trace)) EXPECT_EQ(j["frame"], 0) << "no frame was played: " << j.dump();
  }
  SlimeRun missing = RunSlime("--headless --script '" + TestFile("absent.txt") + "'");
  // A script that cannot be opened is a fault of the command line and exits with 2, while one that
  // opens but has bad content exits with 1.
  EXPECT_EQ(missing.exitCode, 2) << "a bad option";
  EXPECT_NE(missing.err.find("option --script: cannot open " + TestFile("absent.txt") + ": No such file or directory"),
            std::string::npos)
      << missing.err;
}

TEST(InputScriptProgram, AGoodScriptPlaysToItsEndAndExitsCleanly) {
  const std::string trace = TestFile("one-game.jsonl");
  SlimeRun r = RunSlime("--headless --script '" + Fixture("one-game.txt") + "' --trace '" + trace + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Names pictures;
  for (auto& j : ReadTrace(trace))
    if (j["event"] == "sprite" && j["object"] == "SlimeResult") pictures.push_back(j["sprite"].get<std::string>());
  // Exactly one result picture means that the game reached its end once.
  EXPECT_EQ(pictures, (Names{"slime_result_0"}));

  const std::string timeout = TestFile("timeout.txt");
  // This script parses and names a real object, so it can fail only while playing; that too has to
  // give exit code 1 and name the line.
  WriteFile(timeout, "wait-active Dragger 30\n");
  SlimeRun t = RunSlime("--headless --script '" + timeout + "'");
  EXPECT_EQ(t.exitCode, 1);
  EXPECT_NE(t.err.find("timeout.txt:1: 'Dragger' did not become active within 30 frames"), std::string::npos) << t.err;
}

}  // namespace
