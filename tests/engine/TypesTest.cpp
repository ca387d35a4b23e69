// Class registration: the name given once at registration is what TypeName()
// answers, a subclass inherits its base's fields and methods, and a base that
// was registered late or never stops the start with both names.

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineFixture.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Runtime.h"

using namespace Engine;

namespace {

class Tool : public Component {
public:
  float reach = 1;
  void Use() {}
  static void Reflect(TypeBuilder<Tool>& t) {
    t.Field("reach", &Tool::reach);
    t.Method("Use", &Tool::Use);
  }
};

class Hammer : public Tool {
public:
  int weight = 2;
  static void Reflect(TypeBuilder<Hammer>& t) { t.Field("weight", &Hammer::weight); }
};

class Unlisted : public Component {};

TEST(EngineTypes, TheRegisteredNameIsTheTypeNameAndTheBaseIsInherited) {
  Types::Register<Tool>("Tool");
  Types::Register<Hammer>("Hammer", "Tool");
  EXPECT_TRUE(Types::Check());

  Hammer hammer;
  Unlisted unlisted;
  EXPECT_STREQ(hammer.TypeName(), "Hammer");
  EXPECT_STREQ(static_cast<Component&>(hammer).TypeName(), "Hammer") << "by the object's own class";
  EXPECT_STREQ(unlisted.TypeName(), "Object");
  EXPECT_EQ(Types::Of(unlisted), nullptr);

  const TypeInfo* type = Types::Of(hammer);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type, Types::Get<Hammer>());
  EXPECT_EQ(type->base, Types::Find("Tool"));
  ASSERT_EQ(type->AllFields().size(), 2u);
  EXPECT_EQ(type->AllFields()[0]->name, "reach");
  EXPECT_NE(type->FindMethod("Use"), nullptr);
}

TEST(EngineTypes, ABaseRegisteredLateOrNeverStopsTheStartNamingBothTypes) {
  struct Case {
    const char* what;
    void (*registerTypes)();
    const char* expected;
  };
  const Case cases[] = {
      {"base after its subclass",
       [] {
         Types::Register<Hammer>("Sledge", "Anvil");
         Types::Register<Tool>("Anvil");
       },
       "type 'Sledge' names base 'Anvil', registered after it"},
      {"base never registered", [] { Types::Register<Hammer>("Sledge", "Mallet"); },
       "type 'Sledge' names base 'Mallet', which is not registered"},
  };
  for (const Case& c : cases) {
    c.registerTypes();
    Status checked = Types::Check();
    ASSERT_FALSE(checked) << c.what;
    EXPECT_EQ(checked.error().message, c.expected) << c.what;

    EngineFixture::UseFixtureAssets();
    Status started = Runtime::Start(0);
    EXPECT_FALSE(started) << c.what;
    EXPECT_EQ(started.error().message, c.expected) << c.what;
    EXPECT_TRUE(Scene::Current().objects().empty()) << c.what << ": nothing is loaded";

    Types::Register<Hammer>("Sledge", "Anvil");  // put right for the next case
    EXPECT_TRUE(Types::Check()) << c.what;
  }
}

}  // namespace
