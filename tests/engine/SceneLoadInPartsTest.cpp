// A scene load carried out in parts (SceneManager::ContinueLoad, SceneBuild)
// is the load carried out at once: the same objects with the same fields,
// the same hooks in the same order, the same trace, the same errors, and
// nothing of a bad file left behind; only the work is spread over calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Probe.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneLoaderText.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Trace.h"
#include "platform/engine/Transform.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

// Every object of the scene as text: name, id, flags, parent, transform and
// each component's type and fields, in scene order.
std::string DescribeScene() {
  std::string out;
  for (auto& o : Scene::Current().objects()) {
    // An object marked for destruction can still be in the list; leaving it out keeps the text to
    // what the load really leaves.
    if (o->destroyRequested()) continue;
    Transform* t = o->transform();
    Json j = {{"name", o->name},
              {"id", o->id},
              {"active", o->activeSelf()},
              {"layer", o->layer},
              {"parent", t->parent() ? t->parent()->sceneObject()->name : ""},
              {"position", Codec<Vector3>::Write(t->localPosition)},
              {"scale", Codec<Vector3>::Write(t->localScale)}};
    for (auto& c : o->components()) {
      // A component whose class is not registered has no type info; it is written as "?" with null
      // fields, so it still shows up in the comparison.
      const TypeInfo* type = Types::Of(*c);
      j["components"].push_back({{"type", type ? type->name : "?"},
                                 {"enabled", c->enabled()},
                                 {"fields", type ? Types::WriteFields(*type, ErasePtr(static_cast<Object*>(c.get()))) : Json()}});
    }
    // One line for each object, so a failed comparison points at the object that differs.
    out += j.dump() + "\n";
  }
  return out;
}

// What a load left: the hooks in order, the trace, the objects, the log.
struct Outcome {
  std::vector<std::string> journal;
  std::vector<std::string> trace;
  std::string scene;
  // Summed over the first load and the restart, so two loads at once give 2.
  int calls = 0;  // the calls that carried the load out
};

// Loads build index 0, then restarts it as the restart button does (a
// request carried out before the next frame), with `carryOut` doing each load.
Outcome LoadAndRestart(const std::function<int()>& carryOut) {
  Outcome out;
  // The sink holds a reference to this function's local, so it has to be taken out again before
  // the function returns.
  Trace::SetSink([&out](const Json& line) { out.trace.push_back(line.dump()); });
  Trace::enabled = true;
  // This only files the request; the load happens in carryOut, which is what lets both ways share
  // the rest of the sequence.
  SceneManager::LoadScene(0);
  out.calls += carryOut();
  Runtime::Step(1.0f / 60);
  // More objects for the restart to take away, in order.
  for (const char* name : {"Extra1", "Extra2", "Extra3"}) SceneObject::Create(name)->AddComponent<Probe>();
  SceneManager::LoadScene(0);
  out.calls += carryOut();
  Runtime::Step(1.0f / 60);
  Trace::enabled = false;
  Trace::SetSink(nullptr);
  // Copied because the journal is static and is cleared before the second way of loading runs.
  out.journal = Probe::journal;
  out.scene = DescribeScene();
  return out;
}

int AtOnce() {
  EXPECT_TRUE(Succeeds(SceneManager::CarryOutPendingLoad()));
  return 1;
}

// With no time to spare: one step of the load in each call.
int InSmallestParts() {
  int calls = 0;
  for (;;) {
    ++calls;
    // A budget of 0 still makes progress by one step, so the loop ends after as many calls as the
    // load has steps.
    Result<bool> done = SceneManager::ContinueLoad(0);
    EXPECT_TRUE(done) << (done ? "" : done.error().message);
    // The result has two levels: false as a whole means an error, while the bool inside tells
    // whether the load is finished.
    if (!done || *done) return calls;
    EXPECT_TRUE(SceneManager::HasPendingLoad());
    EXPECT_LT(calls, 10000);
    // A failed EXPECT does not leave the function, so this return is what ends a load that never
    // finishes.
    if (calls > 10000) return calls;
  }
}

TEST(SceneLoadInParts, ALoadAndARestartInPartsGiveWhatTheyGiveAtOnce) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  Outcome once = LoadAndRestart(AtOnce);
  // Both runs must start from the same empty state, or objects and hooks of the first would show
  // up in the second's outcome.
  Runtime::Discard();
  Probe::journal.clear();
  Outcome parts = LoadAndRestart(InSmallestParts);

  EXPECT_EQ(parts.journal, once.journal);
  EXPECT_EQ(parts.trace, once.trace);
  EXPECT_EQ(parts.scene, once.scene);
  // Two empty descriptions would be equal too, so this makes sure that the comparison had
  // something to compare.
  EXPECT_FALSE(once.scene.empty());
  for (const char* gone : {"Go:OnDestroy", "Extra1:OnDestroy", "Extra3:OnDestroy"})
    EXPECT_NE(std::find(once.journal.begin(), once.journal.end(), gone), once.journal.end())
        << "the restart replaced the scene: " << gone;
  // Counted over both loads, so more than 16 calls in all.
  EXPECT_GT(parts.calls, 2 * 8) << "each load took several parts (parse, objects, fields, wake-ups)";
  EXPECT_FALSE(SceneManager::HasPendingLoad());
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
}

TEST(SceneLoadInParts, NoHookRunsBeforeEveryObjectOfTheFileIsMadeAndFilled) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  SceneManager::LoadScene(0);
  // Starts as a success holding false, meaning no error and not finished, so that the loop below
  // is entered.
  Result<bool> done = false;
  bool sawPartsWithoutHooks = false;
  while (done && !*done) {
    // Looked at before each call, so it judges the state that the previous step left behind.
    if (!Probe::journal.empty()) {
      EXPECT_FALSE(SceneObject::Find("Sleeper").IsNull()) << "the file's last object exists before any hook";
    } else if (SceneManager::LoadingInParts()) {
      // Without this flag the test would also pass if a single call made the objects and ran the
      // hooks together, as there would be no state in between to look at.
      sawPartsWithoutHooks = true;
    }
    done = SceneManager::ContinueLoad(0);
  }
  ASSERT_TRUE(done);
  EXPECT_TRUE(sawPartsWithoutHooks);
  EXPECT_FALSE(SceneManager::LoadingInParts());
  EXPECT_EQ(Probe::Count("Go:Awake"), 1);
  EXPECT_EQ(Probe::Count("Sleeper:Awake"), 0);
}

TEST(SceneLoadInParts, HeldWakeUpsWaitWithTheObjectsMadeUntilReleasedOrAFrameComes) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  for (bool byFrame : {false, true}) {
    SCOPED_TRACE(byFrame ? "a frame comes" : "released");
    Runtime::Discard();
    Probe::journal.clear();
    // Set before the load is requested, so the load cannot get past its wake-ups before the hold
    // counts.
    SceneManager::HoldWakeUps(true);
    SceneManager::LoadScene(0);
    Result<bool> done = false;
    // Stops at the point where only the wake-ups are left; the limit of 1000 keeps a load that
    // never gets there from looping for ever.
    for (int i = 0; i < 1000 && done && !*done && !SceneManager::WaitingToWake(); ++i) done = SceneManager::ContinueLoad(0);
    ASSERT_TRUE(done);
    ASSERT_TRUE(SceneManager::WaitingToWake());
    EXPECT_FALSE(SceneObject::Find("Sleeper").IsNull()) << "every object made";
    EXPECT_TRUE(Scene::Current().building()) << "objects made meanwhile would wait too";
    // A budget well above zero, to show that the hold stops the load and not a lack of time.
    ASSERT_TRUE(SceneManager::ContinueLoad(1.0));
    EXPECT_TRUE(SceneManager::WaitingToWake()) << "held, it does nothing";
    EXPECT_TRUE(Probe::journal.empty());
    if (byFrame) {
      // The hold is still on here: a frame finishes the load in spite of it.
      Runtime::Step(1.0f / 60);
    } else {
      // Lifting the hold runs no hook by itself; the calls that follow carry out the wake-ups.
      SceneManager::HoldWakeUps(false);
      while (done && !*done) done = SceneManager::ContinueLoad(0);
      ASSERT_TRUE(done);
    }
    EXPECT_FALSE(SceneManager::HasPendingLoad());
    EXPECT_FALSE(Scene::Current().building());
    EXPECT_EQ(Probe::Count("Go:Awake"), 1);
    // The frame branch leaves the hold set, and it would otherwise carry over into later loads.
    SceneManager::HoldWakeUps(false);
  }
}

TEST(SceneLoadInParts, AFrameFinishesALoadLeftUnderWay) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  SceneManager::LoadScene(0);
  // One step is too little to finish, so the load is under way but incomplete when the frame
  // comes.
  ASSERT_TRUE(SceneManager::ContinueLoad(0));
  ASSERT_TRUE(SceneManager::HasPendingLoad());
  Runtime::Step(1.0f / 60);
  EXPECT_FALSE(SceneManager::HasPendingLoad());
  EXPECT_EQ(Probe::Count("Go:Awake"), 1);
  EXPECT_EQ(Probe::Count("Go:Update"), 1) << "the frame ran on the whole scene";
}

// Builds `text` in parts, one step per call.
Result<bool> BuildInParts(const std::string& file, const std::string& text) {
  SceneBuild build(file, text);
  // The deadline given to each Continue call is the current time, already reached when it is
  // checked, so a call does one step and returns.
  Result<bool> done = false;
  while (done && !*done) done = build.Continue(SceneBuild::Clock::now());
  return done;
}

// The one-shot load's result for the same text.
Status BuildAtOnce(const std::string& file, const std::string& text) {
  // Parsing and loading fail separately here, while the build in parts has one result for both;
  // returning either error as a Status makes the messages comparable.
  Result<Json> parsed = SceneLoader::Parse(file, text);
  if (!parsed) return parsed.error();
  return SceneLoader::LoadScene(file, *parsed);
}

TEST(SceneLoadInParts, ABadSceneGivesTheErrorOfTheLoadAtOnceAndLeavesNothing) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  // Made before any load, it shows that cleaning up after a bad file removes that file's objects
  // and nothing else.
  Ref<SceneObject> bystander = SceneObject::Create("Bystander");
  struct Case {
    const char* what;
    std::string text;
  };
  // Most cases put this sound object ahead of the fault, so there may be something to clean up.
  // Cut to 20 characters it ends inside the key "components", which gives the text that is cut
  // short.
  const std::string good = R"({"name": "Good", "components": [{"type": "Probe"}]})";
  const Case cases[] = {
      {"an object that does not parse", R"({"objects": [)" + good + R"(, {"name": "Bad", }]})"},
      {"text cut short", R"({"objects": [)" + good + ", " + good.substr(0, 20)},
      {"stray text after the file", R"({"objects": [)" + good + R"(]} x)"},
      {"a byte order mark", "\xEF\xBB\xBF" R"({"objects": [)" + good + R"(, 7]})"},
      {"no objects", R"({"things": []})"},
      {"objects not a list", R"({"objects": {"name": "Good"}})"},
      {"not an object", R"([)" + good + R"(])"},
      {"an empty object", "{}"},
      {"a key twice", R"({"objects": [)" + good + R"(], "objects": [7]})"},
      {"an escaped key", R"({"obj\u0065cts": [)" + good + R"(, 7]})"},
      {"an unknown component after a good object",
       R"({"objects": [)" + good + R"(, {"name": "Bad", "components": [{"type": "Lantern"}]}]})"},
      {"a bad field", R"({"objects": [)" + good + R"(, {"name": "Bad", "components": [{"type": "Probe", "count": "many"}]}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The journal is shared by all cases, so a hook from an earlier one must not count against
    // this one.
    Probe::journal.clear();
    Status once = BuildAtOnce("scenes/x.json", c.text);
    ASSERT_FALSE(once);
    Result<bool> parts = BuildInParts("scenes/x.json", c.text);
    ASSERT_FALSE(parts);
    EXPECT_EQ(parts.error().message, once.error().message);
    EXPECT_NE(parts.error().message.find("scenes/x.json"), std::string::npos) << parts.error().message;
    // An exact count: 0 would mean the bystander was lost, 2 that something of the file stayed.
    ASSERT_EQ(Scene::Current().objects().size(), 1u) << "only the object that was there before";
    EXPECT_TRUE(Probe::journal.empty()) << "no hook ran on the bad file";
    EXPECT_FALSE(Scene::Current().building());
  }
  // The fixtures' bad scenes as well.
  for (const char* file : {"scenes/bad/unknown_type.json", "scenes/bad/missing_ref.json", "scenes/bad/bad_child.json",
                           "scenes/bad/duplicate_id.json", "scenes/bad/malformed.json", "scenes/bad/missing_asset.json"}) {
    SCOPED_TRACE(file);
    // The build in parts takes text while LoadSceneFile takes a path, so the file is read here to
    // give both the same input.
    Result<std::string> text = Assets::ReadText(file);
    ASSERT_TRUE(text);
    Status once = SceneLoader::LoadSceneFile(file);
    ASSERT_FALSE(once);
    Result<bool> parts = BuildInParts(file, *text);
    ASSERT_FALSE(parts);
    EXPECT_EQ(parts.error().message, once.error().message);
    EXPECT_EQ(Scene::Current().objects().size(), 1u);
  }
  EXPECT_TRUE(bystander);
}

TEST(SceneLoadInParts, AFailedLoadInPartsIsReportedOnceAndLeavesNoLoadUnderWay) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  SceneManager::LoadScene(4);  // bad/wrong_type.json
  Result<bool> done = false;
  while (done && !*done) done = SceneManager::ContinueLoad(0);
  ASSERT_FALSE(done);
  EXPECT_NE(done.error().message.find("scenes/bad/wrong_type.json"), std::string::npos) << done.error().message;
  EXPECT_FALSE(SceneManager::HasPendingLoad());
  EXPECT_FALSE(Scene::Current().building());
  // The comma files the request and then continues it in one expression. An index that does not
  // exist is reported by the continuing call, not by LoadScene.
  Result<bool> missing = (SceneManager::LoadScene(9), SceneManager::ContinueLoad(0));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("build index 9"), std::string::npos) << missing.error().message;
}

TEST(SceneLoadInParts, TheTextSplitsWhereItsPartsEnd) {
  // Brackets, braces and an escaped quote stand inside strings, so a splitter that counts brackets
  // without following strings and escapes would cut in the wrong places.
  const std::string text =
      " {\"a\": \"x]}\\\"y\", \"objects\" : [ {\"n\": \"{[\\\\\"}, [1, [2]], -3.5e2, true ], \"b\": null}\n";
  std::optional<SceneText::Parts> parts = SceneText::Split(text);
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->members.size(), 3u);
  // Ranges are half open: end is one past the last character, so the length is end minus begin.
  auto slice = [&](SceneText::Range r) { return text.substr(r.begin, r.end - r.begin); };
  EXPECT_EQ(parts->members[0].key, "a");
  // A value's range keeps its quotes and escapes as written, while a key is given without its
  // quotes.
  EXPECT_EQ(slice(parts->members[0].value), "\"x]}\\\"y\"");
  // The list under "objects" is split further, into one range for each element; the commas inside
  // [1, [2]] do not separate elements.
  EXPECT_TRUE(parts->members[1].isObjects);
  ASSERT_EQ(parts->objects.size(), 4u);
  EXPECT_EQ(slice(parts->objects[0]), "{\"n\": \"{[\\\\\"}");
  EXPECT_EQ(slice(parts->objects[1]), "[1, [2]]");
  EXPECT_EQ(slice(parts->objects[2]), "-3.5e2");
  EXPECT_EQ(slice(parts->objects[3]), "true");
  EXPECT_EQ(slice(parts->members[2].value), "null");
  // An empty object list is accepted, whereas the wholly empty object below is refused.
  EXPECT_TRUE(SceneText::Split("{\"objects\": []}"));
  for (const char* refused : {"", "{}", "[]", "{\"a\": 1,}", "{\"a\": 1} 2", "{\"a\" 1}", "{\"a\": 1, \"a\": 2}",
                              "{\"objects\": [1,]}", "{\"a\": \"open}"})
    EXPECT_FALSE(SceneText::Split(refused)) << refused;
}

}  // namespace
