// The object pool: copies made at initialization and kept across loads,
// taking reuses the first free copy or grows the pool, collecting scans a
// number of positions from the start, DisableAll reaches every copy.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "framework/Pool.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "support/Succeeds.h"

using namespace Engine;
using Vesk::Pool;
using Vesk::PoolList;

namespace {

using Copies = std::vector<Ref<SceneObject>>;

// Drives the pool through its public calls and checks the active flags of the copies, written as
// strings with one letter per copy in pool order. The fixture loads scene 2, which fills the
// pools; a test then sets flags with SetStates or takes copies with GetPool, runs the call in
// question and compares the flags again. An inactive copy counts as free, so setting flags is
// enough to stage which copies are in use.
const Copies& CopiesOf(PoolList key) {
  // Gives an unknown key a list that outlives the call, since a reference is returned. Unknown and
  // empty pools therefore look alike here; telling them apart takes Pool::Copies itself, as the
  // Bullet check does with null.
  static const Copies none;
  const Copies* c = Pool::Copies(key);
  return c ? *c : none;
}

// The active flags of a pool's copies, in order: "AIAA".
std::string States(PoolList key) {
  std::string s;
  // Reads through each ref, so every copy must still be alive; the test that destroys one looks at
  // the other by index instead.
  for (auto& c : CopiesOf(key)) s += c->activeSelf() ? 'A' : 'I';
  return s;
}

// Needs one letter per copy. On a size mismatch the assertion leaves this helper before any flag
// changes, but the calling test goes on. Any letter other than A switches the copy off.
void SetStates(PoolList key, const std::string& states) {
  const Copies& copies = CopiesOf(key);
  ASSERT_EQ(copies.size(), states.size());
  for (size_t i = 0; i < states.size(); ++i) copies[i]->SetActive(states[i] == 'A');
}

const std::function<bool(Transform*)> kNoExclusion = [](Transform*) { return false; };

class FrameworkPool : public testing::Test {
protected:
  void SetUp() override {
    EngineFixture::UseFixtureAssets();
    ASSERT_TRUE(Succeeds(SceneManager::LoadNow(2)));
    ASSERT_TRUE(Pool::IsInitialized);
  }
  LogCapture log;
};

TEST_F(FrameworkPool, InitializationMakesInactiveKeptCopiesUpToADuplicateKey) {
  EXPECT_EQ(log.Count("<color=#0000ffff>Pool Initialized</color>"), 1);
  EXPECT_EQ(States(PoolList::Triangle), "");
  EXPECT_EQ(States(PoolList::Cube), "II");
  EXPECT_EQ(States(PoolList::Circle), "IIII");
  EXPECT_EQ(States(PoolList::Explosion), "III");
  for (PoolList k : {PoolList::Cube, PoolList::Circle, PoolList::Explosion})
    for (auto& c : CopiesOf(k)) {
      // The copies of all three pools share the name Shape, so a name lookup cannot tell the pools
      // apart; the key can.
      EXPECT_TRUE(c->keepAcrossLoads());
      EXPECT_EQ(c->parent(), nullptr);
      EXPECT_EQ(c->name, "Shape");
    }
  // The second "Circle" row stops initialization: "Bullet" after it is never built.
  EXPECT_TRUE(log.Contains("Circle"));
  EXPECT_EQ(Pool::Copies(PoolList::Bullet), nullptr);
}

TEST_F(FrameworkPool, AKeyThatIsNotInTheAssetTakesAndCollectsNothing) {
  log.Clear();
  EXPECT_EQ(Pool::GetPool<Transform>(PoolList::Bullet, true), nullptr);
  Pool::CollectPool<Transform>(PoolList::Bullet, 3, kNoExclusion);
  EXPECT_EQ(Pool::GetPool(PoolList::CubeAlert, {1, 2, 3}, Quaternion::identity), nullptr);
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_TRUE(log.Contains("'Bullet'"));
  EXPECT_TRUE(log.Contains("'CubeAlert'"));
}

TEST_F(FrameworkPool, AnEmptyPoolGrowsOneCopyPerTakeWhileTheOthersAreInUse) {
  Transform* first = Pool::GetPool<Transform>(PoolList::Triangle, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CopiesOf(PoolList::Triangle).size(), 1u);
  EXPECT_TRUE(first->sceneObject()->activeSelf());
  EXPECT_TRUE(first->sceneObject()->keepAcrossLoads());
  Transform* second = Pool::GetPool<Transform>(PoolList::Triangle, true);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(States(PoolList::Triangle), "AA");
}

TEST_F(FrameworkPool, TakingInactiveHandsOutTheSameFreeCopyAgain) {
  Transform* a = Pool::GetPool<Transform>(PoolList::Cube, false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->sceneObject(), CopiesOf(PoolList::Cube)[0].Get());
  EXPECT_FALSE(a->sceneObject()->activeSelf());
  // The copy stayed inactive and so still counts as free. A caller that takes with false must
  // activate it before the next take, or both takes will hold the same object.
  EXPECT_EQ(Pool::GetPool<Transform>(PoolList::Cube, false), a);
  EXPECT_EQ(States(PoolList::Cube), "II");
}

TEST_F(FrameworkPool, TakingInactiveWhenAllAreInUseGivesANewCopyAsTheTemplateIs) {
  Pool::GetPool<Transform>(PoolList::Cube, true);
  Pool::GetPool<Transform>(PoolList::Cube, true);
  // Both built copies are in use after the two takes, so this one is added at index 2.
  Transform* extra = Pool::GetPool<Transform>(PoolList::Cube, false);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(States(PoolList::Cube), "AAA") << "the template is active; 'false' applies to reused copies only";
  EXPECT_EQ(extra->sceneObject(), CopiesOf(PoolList::Cube)[2].Get());
}

TEST_F(FrameworkPool, TakingWithPlacementActivatesAndPlaces) {
  Transform* t = Pool::GetPool(PoolList::Explosion, {1, 2, 3}, Quaternion::AngleAxisZ(30));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->sceneObject()->activeSelf());
  EXPECT_TRUE(t->position() == Vector3(1, 2, 3));
  EXPECT_NEAR(t->rotation().ZDegrees(), 30, 1e-3f);
  EXPECT_EQ(States(PoolList::Explosion), "AII");
}

TEST_F(FrameworkPool, CollectScansAmountPositionsFromTheStart) {
  struct Case {
    const char* before;
    int amount;
    const char* after;
  };
  const Case cases[] = {
      {"AIAA", 3, "IIIA"},   // the inactive copy uses up a position
      {"AIAA", 10, "IIII"},  // more than the pool: the whole pool
      {"AIAA", 0, "AIAA"},   {"AIAA", -1, "AIAA"}, {"AAAA", 1, "IAAA"}, {"IIIA", 3, "IIIA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " amount " << c.amount);
    // Resets all four copies, so no case depends on what the one before it left. With amount 3,
    // AIAA scans positions 0 to 2 and the active copy at 3 stays; IIIA spends its three positions
    // on copies already off.
    SetStates(PoolList::Circle, c.before);
    Pool::CollectPool<Transform>(PoolList::Circle, c.amount, kNoExclusion);
    EXPECT_EQ(States(PoolList::Circle), c.after);
  }
}

TEST_F(FrameworkPool, AnExcludedCopyDoesNotCountTowardTheAmount) {
  Transform* keep = CopiesOf(PoolList::Explosion)[0]->transform();
  std::function<bool(Transform*)> exclude = [keep](Transform* t) { return t == keep; };
  SetStates(PoolList::Explosion, "AAA");
  // Copy 0 is skipped without using up the amount, so the 2 covers copies 1 and 2.
  Pool::CollectPool<Transform>(PoolList::Explosion, 2, exclude);
  EXPECT_EQ(States(PoolList::Explosion), "AII");
  // Never past the end of the pool.
  SetStates(PoolList::Explosion, "AAA");
  std::function<bool(Transform*)> all = [](Transform*) { return true; };
  // With everything excluded the amount is never used up, so only the end of the pool stops the
  // scan.
  Pool::CollectPool<Transform>(PoolList::Explosion, 3, all);
  EXPECT_EQ(States(PoolList::Explosion), "AAA");
}

TEST_F(FrameworkPool, CopiesSurviveAReloadAndDisableAllStillReachesThem) {
  Pool::GetPool<Transform>(PoolList::Cube, true);
  Pool::GetPool<Transform>(PoolList::Circle, true);
  Pool::GetPool<Transform>(PoolList::Triangle, true);
  // Copied by value: CopiesOf returns a reference, and checking against that after the reload
  // would compare the list with itself.
  Copies before = CopiesOf(PoolList::Circle);
  log.Clear();
  SceneManager::LoadScene(2);
  EngineFixture::Frames(1);
  EXPECT_EQ(log.Count("<color=#0000ffff>Pool Initialized</color>"), 0) << "built once per process";
  EXPECT_EQ(CopiesOf(PoolList::Circle), before);
  // Equal refs could still point at destroyed objects, so each is also tested for being alive.
  for (auto& c : before) EXPECT_TRUE(c);
  EXPECT_EQ(States(PoolList::Cube), "AI") << "left as the previous scene had them";

  Pool::DisableAll();
  EXPECT_EQ(States(PoolList::Cube), "II");
  EXPECT_EQ(States(PoolList::Circle), "IIII");
  EXPECT_EQ(States(PoolList::Triangle), "I");
}

TEST_F(FrameworkPool, DisableAllSkipsACopyDestroyedElsewhere) {
  SetStates(PoolList::Cube, "AA");
  Ref<SceneObject> gone = CopiesOf(PoolList::Cube)[0];
  SceneObject::Destroy(gone.Get());
  EngineFixture::Frames(1);
  ASSERT_FALSE(gone);
  Pool::DisableAll();
  EXPECT_FALSE(CopiesOf(PoolList::Cube)[1]->activeSelf());
  // Taking skips it too: the free live copy is handed out.
  Transform* t = Pool::GetPool<Transform>(PoolList::Cube, true);
  ASSERT_NE(t, nullptr);
  // The destroyed copy keeps its slot at index 0, so the live one is still found at index 1.
  EXPECT_EQ(t->sceneObject(), CopiesOf(PoolList::Cube)[1].Get());
}

}  // namespace
