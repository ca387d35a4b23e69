// Class registration: the name given once at registration is what TypeName()
// answers, a subclass inherits its base's fields and methods, and a base that
// was registered late or never stops the start with both names.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Runtime.h"

using namespace Engine;

namespace {

// Registers a few small component classes and uses what registration recorded to read, write, call
// and release members of live objects. Each class lists its own members in a static Reflect, and
// the base name given to Types::Register links it to the members of its base. A test registers
// first, then looks up the TypeInfo and applies it to an object through an erased pointer. A base
// has to be registered before its subclass; Types::Check reports a breach, and Runtime::Start then
// fails with the same message.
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
  // Only the class's own field is listed; reach and Use come from the base named at registration.
  static void Reflect(TypeBuilder<Hammer>& t) { t.Field("weight", &Hammer::weight); }
};

class Unlisted : public Component {};

// A plain base that is no Object, first among the bases and with a virtual
// table of its own, so that the Object part of the class below does not
// begin where the class does.
struct Tally {
  virtual ~Tally() = default;
  int counted = 0;
  double spacing[3] = {};
};

class Counter : public Tally, public Tool {
public:
  Ref<SceneObject> target;
  std::vector<Ref<SceneObject>> others;
  float last = 0;
  void Add(float n) {
    // The cast drops the fraction while last keeps the whole value, so the two fields show the
    // argument arriving as a float.
    counted += static_cast<int>(n);
    last = n;
  }
  static void Reflect(TypeBuilder<Counter>& t) {
    // The member belongs to the unregistered base, so it is listed here by hand, and its address
    // must be worked out from the Tally part of the object.
    t.Field("counted", &Tally::counted);
    t.Field("target", &Counter::target);
    t.Field("others", &Counter::others);
    t.Field("last", &Counter::last);
    t.Method("Add", &Counter::Add);
  }
};

// The untyped pointer is the one stored in the LoadContext and must point to a map of exactly this
// type. A null result tells the reader that the id is unknown.
SceneObject* FindIn(const void* ids, const std::string& id) {
  auto& known = *static_cast<const std::map<std::string, SceneObject*>*>(ids);
  auto it = known.find(id);
  return it == known.end() ? nullptr : it->second;
}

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
  // The inherited field comes first, then the class's own: reach, weight.
  ASSERT_EQ(type->AllFields().size(), 2u);
  EXPECT_EQ(type->AllFields()[0]->name, "reach");
  EXPECT_NE(type->FindMethod("Use"), nullptr);
}

// Fields and methods of the class itself, of its registered base and of a
// plain base reach the right members of an object whose Object part is not
// at its start: read, written, called and let go of.
TEST(EngineTypes, MembersOfEveryBaseReachTheirOwnPlaceInTheObject) {
  Types::Register<Tool>("Tool");
  Types::Register<Counter>("Counter", "Tool");
  const TypeInfo* type = Types::Get<Counter>();
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->create, nullptr);
  std::unique_ptr<Object> made = type->create();
  auto* counter = dynamic_cast<Counter*>(made.get());
  ASSERT_NE(counter, nullptr);
  // The test proves something only if the two addresses differ; were they equal, a wrong pointer
  // conversion would go unnoticed.
  ASSERT_NE(static_cast<void*>(static_cast<Object*>(counter)), static_cast<void*>(counter));

  Ref<SceneObject> a = SceneObject::Create("A");
  Ref<SceneObject> b = SceneObject::Create("B");
  a->id = "a";
  b->id = "b";
  std::map<std::string, SceneObject*> ids{{"a", a.Get()}, {"b", b.Get()}};
  LoadContext ctx{"counter.json", &FindIn, &ids};
  // The keys stand in the order the writer uses, and 2.5 and 0.25 are exact as floats, so the
  // written JSON can be compared for equality.
  const Json fields = Json::parse(R"({"reach":2.5,"counted":7,"target":"b","others":["a","b"],"last":0.25})");
  Status read = Types::ReadFields(*type, ErasePtr(counter), fields, ctx);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(counter->reach, 2.5f);
  EXPECT_EQ(counter->counted, 7);
  EXPECT_EQ(counter->target.Get(), b.Get());
  ASSERT_EQ(counter->others.size(), 2u);
  EXPECT_EQ(counter->others[0].Get(), a.Get());
  EXPECT_EQ(Types::WriteFields(*type, ErasePtr(counter)), fields) << "base fields first, each as it was read";

  Status missing = Types::ReadFields(*type, ErasePtr(counter), Json::parse(R"({"target":"c"})"), ctx);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "field 'target': refers to object 'c', which is not there");
  // A default context carries no lookup function, so even the id "a", known to the other context,
  // cannot be resolved.
  LoadContext nobody;
  EXPECT_FALSE(Types::ReadFields(*type, ErasePtr(counter), Json::parse(R"({"target":"a"})"), nobody).ok())
      << "with no way to find objects, every reference is an error";
  EXPECT_EQ(counter->target.Get(), b.Get()) << "a failed read leaves the field";

  const MethodInfo* add = type->FindMethod("Add");
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->takesFloat);
  // Adds 3 to the 7 read above, giving 10.
  add->Call(ErasePtr(counter), 3);
  EXPECT_EQ(counter->counted, 10);
  EXPECT_EQ(counter->last, 3.f);
  const MethodInfo* use = type->FindMethod("Use");
  ASSERT_NE(use, nullptr) << "the base's method";
  EXPECT_FALSE(use->takesFloat);
  use->Call(ErasePtr(counter), 0);

  std::vector<std::string> holding;
  for (const FieldInfo* f : type->AllFields())
    if (f->RefersIntoScene()) holding.push_back(f->name);
  EXPECT_EQ(holding, (std::vector<std::string>{"target", "others"}));
  // Takes the object alone and finds its type itself. Single references become null and lists of
  // references are emptied.
  Types::ReleaseSceneRefs(*counter);
  EXPECT_TRUE(counter->target.IsNull());
  EXPECT_TRUE(counter->others.empty());
  EXPECT_EQ(counter->counted, 10) << "fields that refer to nothing in the scene stay";
  EXPECT_EQ(counter->reach, 2.5f);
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
    // Registrations last from one case to the next: the second case counts on "Anvil" from the
    // first when it is put right below.
    c.registerTypes();
    Status checked = Types::Check();
    ASSERT_FALSE(checked) << c.what;
    EXPECT_EQ(checked.error().message, c.expected) << c.what;

    EngineFixture::UseFixtureAssets();
    Status started = Runtime::Start(0);
    EXPECT_FALSE(started) << c.what;
    EXPECT_EQ(started.error().message, c.expected) << c.what;
    // The check comes before the scene load, so a failed start leaves the scene empty.
    EXPECT_TRUE(Scene::Current().objects().empty()) << c.what << ": nothing is loaded";

    // Registering the class again replaces its earlier entry and places it after "Anvil", which
    // satisfies the order.
    Types::Register<Hammer>("Sledge", "Anvil");  // put right for the next case
    EXPECT_TRUE(Types::Check()) << c.what;
  }
}

}  // namespace
