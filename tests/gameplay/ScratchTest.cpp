/*
 * Autoplays until the spoon appears, drags it by hand and starts scene 0 again with the press
 * still held, then prints early trace events and checks that a new player reaches the borax within
 * 1000 frames.
 */
#include <gtest/gtest.h>
#include "app/Autoplay.h"
#include "gameplay/SlimeWorld.h"
using namespace Engine;
using namespace SlimeTest;
TEST(Scratch, ReloadWhileHeld) {
  SlimeWorld w;
  App::Autoplay p0(1);
  ASSERT_GT(w.DriveUntil([&]{p0.Tick();}, []{return SlimeWorld::Active("Spoon");}, 3000), 0);
  w.PressAt(w.Pos("Spoon")); w.Frame();
  for (int i=0;i<10;++i){ w.MoveTo(Vector3(0.1f*i,0.05f,0)); w.Frame(); }
  std::string e; ASSERT_TRUE(Runtime::Start(0, e));
  size_t mark = w.trace.Mark();
  App::Autoplay p(1);
  int n = w.DriveUntil([&]{p.Tick();}, []{return SlimeWorld::Active("Borax");}, 1000);
  for (size_t i = mark; i < w.trace.lines.size() && i < mark+60; ++i) if (w.trace.lines[i]["event"]!="log") printf("%s\n", w.trace.lines[i].dump().c_str());
  EXPECT_GT(n, 0);
}
