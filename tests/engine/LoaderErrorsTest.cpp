// The loaders' errors: every bad scene, template or controller stops the load
// with an error naming the file, the object and the field, and nothing of the
// bad file stays in the scene or runs a hook.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Probe.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

// Three tests make loading fail in three ways: a scene loaded by file name, a scene loaded by
// build index, and a template that is copied. The first runs each row of a table through the
// loader and looks for the expected fragments in the returned error. The other two read the
// failure from the log, or from a failed Result when the template file itself does not load. They
// share the process-wide current scene and probe journal, so object counts and an empty journal
// show that nothing of the bad file was left over.
struct BadFile {
  const char* file;
  std::vector<std::string> mentions;  // what the error must name
};

// Every fragment of a row must occur somewhere in the error, in whatever order. Quotes inside a
// fragment are part of the match, so "'Ball'" is found only where the message puts the name in
// quotes.
const BadFile kBadScenes[] = {
    {"scenes/bad/missing.json", {"scenes/bad/missing.json", "not found"}},
    {"scenes/bad/malformed.json", {"scenes/bad/malformed.json", "malformed JSON"}},
    {"scenes/bad/no_objects.json", {"scenes/bad/no_objects.json", "\"objects\""}},
    {"scenes/bad/unknown_type.json", {"scenes/bad/unknown_type.json", "'Lamp'", "'Lantern'"}},
    {"scenes/bad/unknown_field.json", {"scenes/bad/unknown_field.json", "'Ball'", "CircleCollider2D", "'radious'"}},
    {"scenes/bad/missing_ref.json", {"scenes/bad/missing_ref.json", "'Restart'", "'target'", "'Ghost'"}},
    {"scenes/bad/wrong_type.json", {"scenes/bad/wrong_type.json", "'Ball'", "'radius'", "\"big\""}},
    {"scenes/bad/wrong_layer.json", {"scenes/bad/wrong_layer.json", "'Bowl'", "'layer'", "\"eight\""}},
    {"scenes/bad/wrong_position.json", {"scenes/bad/wrong_position.json", "'Cup'", "'position'"}},
    {"scenes/bad/bad_controller.json",
     {"scenes/bad/bad_controller.json", "'Bowl'", "'controller'", "controllers/bad_state.json", "Nowhere"}},
    {"scenes/bad/missing_asset.json",
     {"scenes/bad/missing_asset.json", "'Picture'", "'sprite'", "sprites/nothing.png"}},
    {"scenes/bad/bad_child.json", {"scenes/bad/bad_child.json", "'Child'", "Probe", "'count'"}},
    {"scenes/bad/duplicate_id.json", {"scenes/bad/duplicate_id.json", "'Good'", "twice"}},
};

TEST(EngineLoaderErrors, ABadSceneNamesWhatIsWrongAndLeavesNothingBehind) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  // Made before the loop and held through it, so a failed load that cleared the scene first would
  // show up as a missing object. It has no Probe and no collider, which lets the journal and
  // overlap checks below expect nothing at all.
  Ref<SceneObject> bystander = SceneObject::Create("Bystander");
  for (const BadFile& bad : kBadScenes) {
    SCOPED_TRACE(bad.file);
    Probe::journal.clear();
    Status loaded = SceneLoader::LoadSceneFile(bad.file);
    EXPECT_FALSE(loaded);
    const std::string& error = loaded.error().message;
    for (const std::string& m : bad.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;

    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(Scene::Current().objects().size(), 1u) << "only the object that was there before";
    EXPECT_EQ(Scene::Current().objects()[0].get(), bystander.Get());
    EXPECT_TRUE(SceneObject::Find("Good").IsNull());
    // The mask ~0 takes in every layer, so a collider left within 5 units of the origin would be
    // found whatever its layer.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 5, ~0), nullptr);
    // A leftover object might get its hooks only when a frame runs, so the journal is checked
    // after one.
    EngineFixture::Frames(1);
    EXPECT_TRUE(Probe::journal.empty()) << "no hook ran on the bad scene";
  }
  EXPECT_TRUE(bystander);
  EngineFixture::Frames(1);
  EXPECT_EQ(Scene::Current().graveyardSize(), 0u) << "the discarded objects are freed";
}

TEST(EngineLoaderErrors, AFailedLoadByBuildIndexIsReportedByTheFrame) {
  EngineFixture::UseFixtureAssets();
  Probe::RegisterType();
  Ref<SceneObject> kept = SceneObject::Create("Kept");
  // Kept is marked to outlive a scene change, so the later count of 1 means that the failed load
  // added nothing.
  SceneObject::DontDestroyOnLoad(kept.Get());
  // The capture has to exist before the frame that reports the error, since the test learns of the
  // failure from the log.
  LogCapture log;
  SceneManager::LoadScene(4);  // scenes/bad/wrong_type.json
  EngineFixture::Frames(1);
  EXPECT_TRUE(log.Contains("scenes/bad/wrong_type.json")) << "the frame logs the error";
  EXPECT_TRUE(log.Contains("'radius'"));
  EXPECT_FALSE(SceneManager::HasPendingLoad()) << "not retried every frame";
  EXPECT_TRUE(kept);
  EXPECT_EQ(Scene::Current().objects().size(), 1u);
  // Two more frames give a half-built object time to run hooks. Kept has no Probe, so an entry
  // would have to come from the bad scene.
  EngineFixture::Frames(2);
  EXPECT_TRUE(Probe::journal.empty());
}

TEST(EngineLoaderErrors, ABadTemplateMakesNoCopy) {
  EngineFixture::UseFixtureAssets();
  Result<Template*> none = Assets::Load<Template>("templates/None.json");
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().message.find("templates/None.json"), std::string::npos) << none.error().message;

  Engine::Result<Template*> brokenLoaded = Assets::Load<Template>("templates/Broken.json");
  // The broken template loads without error. Its bad field comes to light only when Instantiate
  // builds the object.
  ASSERT_TRUE(Succeeds(brokenLoaded));
  Template* broken = *brokenLoaded;
  LogCapture log;
  size_t objectsBefore = Scene::Current().objects().size();
  Ref<SceneObject> copy = broken->Instantiate();
  EXPECT_TRUE(copy.IsNull());
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string line = log.Lines()[0].text;
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  for (const char* m : {"templates/Broken.json", "'Broken'", "'radius'"})
    EXPECT_NE(line.find(m), std::string::npos) << line;
  EXPECT_EQ(Scene::Current().objects().size(), objectsBefore);

  Engine::Result<Template*> goodLoaded = Assets::Load<Template>("templates/Shape.json");
  ASSERT_TRUE(Succeeds(goodLoaded));
  Template* good = *goodLoaded;
  // The good template shows that copying works when the fields are right, and that each call makes
  // an object of its own under the template's plain name.
  Ref<SceneObject> a = good->Instantiate(), b = good->Instantiate();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(a->name, "Shape");
  ASSERT_NE(a->GetComponent<CircleCollider2D>(), nullptr);
  EXPECT_FLOAT_EQ(a->GetComponent<CircleCollider2D>()->radius, 0.25f);
}

}  // namespace
