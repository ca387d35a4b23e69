// The field codecs of vectors, rotations and colours, as scene files and the
// JSON texts of saved objects use them: every form an author may write, the
// value each gives (a partial object keeps the other parts), the exact error
// of each bad form, and the writer's form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Reflection.h"

using namespace Engine;

namespace {

template <class T>
struct Case {
  const char* json;
  T expected;          // when `error` is empty
  std::string error;   // the whole message, else empty
};

// Reads each case into a value that starts as `start`.
template <class T, class Same>
void Check(const std::vector<Case<T>>& cases, T start, Same same) {
  for (const Case<T>& c : cases) {
    SCOPED_TRACE(c.json);
    T v = start;
    LoadContext ctx;
    Status read = Codec<T>::Read(Json::parse(c.json), v, ctx);
    if (c.error.empty()) {
      ASSERT_TRUE(read.ok()) << read.error().message;
      EXPECT_TRUE(same(v, c.expected));
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().message, c.error);
    }
  }
}

bool SameVector3(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(ValueCodec, ReadsVectorsAsListsAndPartialObjects) {
  Check<Vector2>({{"[1, 2]", {1, 2}, ""},
                  {R"({"y": 5})", {7, 5}, ""},
                  {"{}", {7, 8}, ""},
                  {"[1]", {}, "expected Vector2 as 2 numbers"},
                  {"[1, 2, 3]", {}, "expected Vector2 as 2 numbers"},
                  {R"([1, "a"])", {}, "expected Vector2 as numbers"},
                  {R"({"z": 1})", {}, "unknown Vector2 member 'z'"},
                  {R"({"x": "a"})", {}, "expected Vector2 member 'x' as a number"},
                  {R"("s")", {}, R"(expected Vector2, found "s")"}},
                 Vector2{7, 8}, [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; });
  Check<Vector3>({{"[1, 2, 3]", {1, 2, 3}, ""},
                  {R"({"z": 4, "x": 0.5})", {0.5f, 8, 4}, ""},
                  {R"({"w": 1})", {}, "unknown Vector3 member 'w'"},
                  {"null", {}, "expected Vector3, found null"}},
                 Vector3{7, 8, 9}, SameVector3);
}

TEST(ValueCodec, ReadsRotationsAsDegreesListsAndPartialObjects) {
  const Quaternion quarter = Quaternion::AngleAxisZ(90);
  Check<Quaternion>({{"90", quarter, ""},
                     {"[0, 0, 0.5, 0.5]", {0, 0, 0.5f, 0.5f}, ""},
                     {R"({"w": 0.25})", {0, 0, 0, 0.25f}, ""},
                     {"[0, 0, 1]", {}, "expected Quaternion as 4 numbers"},
                     {R"({"q": 1})", {}, "unknown Quaternion member 'q'"},
                     {"true", {}, "expected Quaternion, found true"}},
                    Quaternion::identity, [](Quaternion a, Quaternion b) { return a.Exactly(b); });
}

TEST(ValueCodec, ReadsColoursAsHexListsAndPartialObjects) {
  const std::string badHex = "expected a colour as #rrggbb or #rrggbbaa";
  Check<Color>({{R"("#ff0000")", {1, 0, 0, 1}, ""},
                {R"("00ff0080")", {0, 1, 0, 128 / 255.f}, ""},
                {R"("#abc")", {}, badHex},
                {R"("#gg0000")", {}, badHex},
                {"[0.5, 0.25, 1]", {0.5f, 0.25f, 1, 1}, ""},
                {"[1, 0, 0, 0.5]", {1, 0, 0, 0.5f}, ""},
                {R"({"g": 0.25})", {0.1f, 0.25f, 0.3f, 0.4f}, ""},
                {R"({"x": 1})", {}, "unknown colour member 'x'"},
                {R"({"x": "1"})", {}, "expected colour member 'x' as a number"},
                {R"([1, "a", 0])", {}, "expected Color as numbers"},
                {"[1, 2]", {}, "expected Color as 4 numbers"},
                {"5", {}, "expected Color, found 5"}},
               Color{0.1f, 0.2f, 0.3f, 0.4f}, [](Color a, Color b) { return a == b; });
}

// The writer gives every part by name, in order, each as the float it is:
// the JSON texts of saved objects hold this form.
TEST(ValueCodec, WritesEveryPartAsItsFloat) {
  EXPECT_EQ(Codec<Vector2>::Write({1, 0.1f}).dump(), R"({"x":1.0,"y":0.10000000149011612})");
  EXPECT_EQ(Codec<Vector3>::Write({1, 2, 3}).dump(), R"({"x":1.0,"y":2.0,"z":3.0})");
  EXPECT_EQ(Codec<Quaternion>::Write({0, 0, 0, 1}).dump(), R"({"x":0.0,"y":0.0,"z":0.0,"w":1.0})");
  EXPECT_EQ(Codec<Color>::Write({1, 0.5f, 0, 1}).dump(), R"({"r":1.0,"g":0.5,"b":0.0,"a":1.0})");
  LoadContext ctx;
  Vector3 back;
  ASSERT_TRUE(Codec<Vector3>::Read(Codec<Vector3>::Write({-1.5f, 2, 1e30f}), back, ctx).ok());
  EXPECT_TRUE(SameVector3(back, {-1.5f, 2, 1e30f}));
}

}  // namespace
