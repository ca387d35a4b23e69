// The four singleton bases: the last Singleton to wake wins; the first
// ManagerSingleton copy is kept and later ones remove themselves; a Scripton
// is made on demand; a settings asset loads by its simple class name on the
// first read and initializes once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineFixture.h"
#include "framework/Audio.h"
#include "framework/Pool.h"
#include "framework/Singletons.h"
#include "gameplay/GameInfo.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "support/Succeeds.h"

using namespace Engine;

namespace {

// Checks how each kind of singleton comes into being, what happens when a second one appears, and
// what is left after destruction or a scene reload. Small test classes derive from the four bases:
// Hub and Boss arrive as components of scene 3, Relay is created by its own static calls, and
// Settings, Absent and Tuned are read as assets. The fixture registers these types by name before
// a test loads or reads them. The captured log then tells silent steps from logged ones.
class Hub : public Vesk::Singleton<Hub> {
public:
  static void Reflect(TypeBuilder<Hub>&) {}
};

class Boss : public Vesk::ManagerSingleton<Boss> {
public:
  static void Reflect(TypeBuilder<Boss>&) {}
  static inline int awakes = 0;
  // Only the initializer matters: it hands the counter to ForgetOnReset. The exact count checked
  // later assumes the counter starts the test at zero.
  static inline const bool forgotten = Engine::ProcessStatics::ForgetOnReset(awakes);

protected:
  void Awake() override {
    // The base decides in this call whether the copy is kept or removed. It returns for duplicates
    // too, so the counter sees every wake-up.
    ManagerSingleton::Awake();
    ++awakes;  // a duplicate still runs the rest of its wake-up
  }
};

class Relay : public Vesk::Scripton<Relay> {
public:
  static void Reflect(TypeBuilder<Relay>&) {}
};

class Settings : public Vesk::ScriptableSingleton<Settings> {
public:
  static void Reflect(TypeBuilder<Settings>& t) { t.Field("level", &Settings::level); }
  int level = 0;
};

class Absent : public Vesk::ScriptableSingleton<Absent> {
public:
  static void Reflect(TypeBuilder<Absent>& t) { t.Field("level", &Absent::level); }
  int level = 0;
};

class Tuned : public Vesk::ScriptableSingleton<Tuned> {
public:
  static void Reflect(TypeBuilder<Tuned>& t) { t.Field("level", &Tuned::level); }
  int level = 0;
  static inline int initialized = 0;
  static inline const bool forgotten = Engine::ProcessStatics::ForgetOnReset(initialized);
  // Counts calls of the hook after the base version has run, which lets a test see that a second
  // Init does not reach it.
  void OnInitialized() override {
    ScriptableSingleton<Tuned>::OnInitialized();
    ++initialized;
  }
};

// The two kinds of initialization line differ after this tag: Relay's has a full stop before the
// closing tag, those of the asset singletons do not.
const std::string kBlueOpen = "<color=#0000ffff>";

class FrameworkSingletons : public testing::Test {
protected:
  void SetUp() override {
    EngineFixture::UseFixtureAssets();
    Types::Register<Hub>("Hub");
    Types::Register<Boss>("Boss");
    Types::Register<Relay>("Relay");
    Types::Register<Settings>("Settings");
    Types::Register<Absent>("Absent");
    Types::Register<Tuned>("Tuned");
  }
  LogCapture log;
};

TEST_F(FrameworkSingletons, TheLastSingletonToWakeWins) {
  ASSERT_TRUE(Succeeds(SceneManager::LoadNow(3)));
  Ref<SceneObject> b = SceneObject::Find("HubB");
  ASSERT_TRUE(Hub::instance);
  EXPECT_EQ(Hub::instance->sceneObject(), b.Get());

  Ref<SceneObject> c = SceneObject::Create("HubC");
  // The component wakes within this call, so the instance has already moved to HubC on the next
  // line, with no frame between.
  c->AddComponent<Hub>();
  EXPECT_EQ(Hub::instance->sceneObject(), c.Get());
  EXPECT_FALSE(c->keepAcrossLoads());

  // A reload destroys it; the reloaded scene's last hub takes over.
  SceneManager::LoadScene(3);
  EngineFixture::Frames(1);
  EXPECT_FALSE(c);
  ASSERT_TRUE(Hub::instance);
  EXPECT_EQ(Hub::instance->sceneObject()->name, "HubB");
  EXPECT_NE(Hub::instance->sceneObject(), b.Get());

  // Never cleared: a destroyed instance is still set, but gone.
  SceneObject::Destroy(Hub::instance->sceneObject());
  EngineFixture::Frames(1);
  // The two tests differ: IsNull asks whether the ref was set, the bool test whether its object is
  // still alive.
  EXPECT_FALSE(Hub::instance.IsNull());
  EXPECT_FALSE(Hub::instance);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FrameworkSingletons, TheFirstManagerCopyIsKeptAndLaterCopiesRemoveThemselves) {
  ASSERT_TRUE(Succeeds(SceneManager::LoadNow(3)));
  Ref<Boss> first = Boss::instance;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->sceneObject()->keepAcrossLoads());

  SceneManager::LoadScene(3);
  EngineFixture::Frames(1);
  EXPECT_EQ(Boss::instance.Get(), first.Get());
  EXPECT_TRUE(first);
  EXPECT_EQ(EngineFixture::CountNamed("Boss"), 1);
  int bossObjects = 0;
  for (auto& o : Scene::Current().objects()) bossObjects += (o->name == "Boss");
  EXPECT_EQ(bossObjects, 1) << "the duplicate's object is gone at the end of the frame";
  EXPECT_EQ(Boss::awakes, 2) << "the duplicate ran the rest of its wake-up";
  EXPECT_TRUE(log.Lines().empty()) << "duplicates leave silently";

  // Once the kept copy is destroyed, the next one to wake takes over.
  SceneObject::Destroy(first->sceneObject());
  EngineFixture::Frames(1);
  EXPECT_FALSE(first);
  // The kept copy has to be gone before this load; otherwise the new Boss would be the duplicate
  // and remove itself.
  SceneManager::LoadScene(3);
  EngineFixture::Frames(1);
  ASSERT_TRUE(Boss::instance);
  EXPECT_NE(Boss::instance.Get(), first.Get());
  EXPECT_TRUE(Boss::instance->sceneObject()->keepAcrossLoads());
}

TEST_F(FrameworkSingletons, AScriptonReadBeforeInitIsMadeSilentlyAndInitStaysSilent) {
  Relay* r = Relay::instance();
  ASSERT_NE(r, nullptr);
  Ref<SceneObject> o = SceneObject::Find("Relay");
  ASSERT_FALSE(o.IsNull());
  EXPECT_EQ(r->sceneObject(), o.Get());
  EXPECT_TRUE(o->keepAcrossLoads());
  EXPECT_EQ(Relay::instance(), r);
  // Finds the object that instance() has already made, so it builds nothing and logs nothing.
  Relay::Init();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(EngineFixture::CountNamed("Relay"), 1);
}

TEST_F(FrameworkSingletons, ScriptonInitMakesAndLogsOnceAndAgainAfterDestruction) {
  Relay::Init();
  Relay::Init();
  EXPECT_EQ(log.Count(kBlueOpen + "Relay Initialized.</color>"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
  Ref<SceneObject> first = SceneObject::Find("Relay");
  ASSERT_FALSE(first.IsNull());

  // It survives a scene load.
  EngineFixture::UseFixtureAssets();
  ASSERT_TRUE(Succeeds(SceneManager::LoadNow(3)));
  EXPECT_TRUE(first);

  SceneObject::Destroy(first.Get());
  EngineFixture::Frames(1);
  Relay::Init();
  EXPECT_EQ(log.Count(kBlueOpen + "Relay Initialized.</color>"), 2);
  // Reads the stored ref directly, because instance() would create a missing object on the spot
  // and hide an Init that made none.
  EXPECT_TRUE(Relay::_instance);
  EXPECT_NE(Relay::_instance->sceneObject(), first.Get());
}

TEST_F(FrameworkSingletons, ResourceNamesAreSimpleClassNames) {
  EXPECT_EQ(Vesk::Audio::resourceName(), "Audio");
  EXPECT_EQ(Vesk::Pool::resourceName(), "Pool");
  EXPECT_EQ(GameConfig::resourceName(), "GameConfig");
  EXPECT_EQ(Settings::resourceName(), "Settings");
}

TEST_F(FrameworkSingletons, ReadingInstanceLoadsTheAssetWithoutLogging) {
  Settings* s = Settings::instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->level, 7);
  EXPECT_EQ(Settings::instance(), s);
  // Reading loads the asset but does not count as initialization, so the flag stays false until
  // Init is called.
  EXPECT_FALSE(Settings::IsInitialized);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FrameworkSingletons, InitTwiceLogsOneLine) {
  Settings::Init();
  Settings::Init();
  EXPECT_TRUE(Settings::IsInitialized);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count(kBlueOpen + "Settings Initialized</color>"), 1);
}

TEST_F(FrameworkSingletons, InitRunsTheSubclassHookOnce) {
  Tuned::Init();
  Tuned::Init();
  EXPECT_EQ(Tuned::initialized, 1);
  EXPECT_EQ(log.Count(kBlueOpen + "Tuned Initialized</color>"), 1);
}

TEST_F(FrameworkSingletons, AMissingAssetIsRetriedOnEveryReadButInitializedOnce) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "slime-singletons-test";
  // Clears what an earlier run may have left, since a failed assertion below ends the test before
  // its own cleanup.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "resources");
  Assets::Root() = dir.string();

  EXPECT_EQ(Absent::instance(), nullptr);
  // Marks the type initialized even though no asset was found, without logging. That uses up the
  // one initialization, so the later Init stays silent although the asset is then present.
  Absent::Init();
  EXPECT_TRUE(Absent::IsInitialized);
  EXPECT_TRUE(log.Lines().empty());

  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next read.
  std::ofstream(dir / "resources" / "Absent.json") << R"({ "level": 4 })";
  Absent* a = Absent::instance();
  ASSERT_NE(a, nullptr) << "the read after the file appeared loads it";
  EXPECT_EQ(a->level, 4);
  Absent::Init();
  EXPECT_TRUE(log.Lines().empty()) << "Init had already run";
  std::filesystem::remove_all(dir);
}

}  // namespace
