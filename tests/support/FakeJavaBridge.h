#pragma once
// A fake Java bridge for tests: a few Android classes, every call recorded.
//
//   auto bridge = Fakes::FakeJavaBridge::Install();
//   Vesk::Native::Share("text", "subject");
//   bridge->calls;                      // e.g. "CallObject #1.setType(\"text/plain\")"
//   bridge->LastIntent()->action;       // what the intent was given
//   bridge->activity->started;          // intents passed to startActivity
//
// It knows android.content.Intent (new with no arguments; setAction,
// setType and putExtra(String, String), each returning the intent; static
// createChooser(Intent, String)), the static string fields of
// `staticStrings`, and the player class with its static field
// "currentActivity" (`activity`, null while `hasCurrentActivity` is false),
// whose startActivity(Intent) returns nothing. Objects are written "#n" in
// creation order, the activity "activity".
//
// Failures throw JavaException as a device bridge would: an unknown class
// or member, a wrong argument list, a call on a null object, an object
// result asked of a void method, a class in `missingClasses`, or a call or
// field whose name equals `failOn`. With `foreignFailure` set, `failOn`
// throws a non-standard exception (an int) instead.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/android/JavaBridge.h"
#include "platform/android/Native.h"

namespace Fakes {

struct FakeJavaObject : Android::JavaRef {
  std::string label;      // "#1", "activity", "class android.content.Intent"
  std::string className;
  // Intents
  std::string action;
  std::string type;
  std::vector<std::pair<std::string, std::string>> extras;
  // Choosers (intents made by createChooser)
  Android::JavaObject target;
  std::string title;
  // The activity
  std::vector<Android::JavaObject> started;
};

class FakeJavaBridge : public Android::IJavaBridge {
public:
  static constexpr const char* kIntent = "android.content.Intent";

  static std::shared_ptr<FakeJavaBridge> Install() {
    auto bridge = std::make_shared<FakeJavaBridge>();
    Android::JavaBridge::Install(bridge);
    return bridge;
  }

  FakeJavaBridge() {
    activity = std::make_shared<FakeJavaObject>();
    activity->label = "activity";
    activity->className = "android.app.Activity";
  }

  std::vector<std::string> calls;
  std::map<std::string, std::map<std::string, std::string>> staticStrings{
      {kIntent,
       {{"ACTION_SEND", "android.intent.action.SEND"},
        {"EXTRA_TEXT", "android.intent.extra.TEXT"},
        {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"}}}};
  std::shared_ptr<FakeJavaObject> activity;
  bool hasCurrentActivity = true;
  std::set<std::string> missingClasses;
  std::string failOn;
  bool foreignFailure = false;
  std::vector<std::shared_ptr<FakeJavaObject>> objects;  // made by NewObject and createChooser

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  // The last object of class Intent that is not a chooser, or nullptr.
  FakeJavaObject* LastIntent() const {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      if ((*it)->className == kIntent && (*it)->target.IsNull()) return it->get();
    }
    return nullptr;
  }
  FakeJavaObject* LastChooser() const {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      if (!(*it)->target.IsNull()) return it->get();
    }
    return nullptr;
  }

  Android::JavaClass FindClass(const std::string& className) override {
    calls.push_back("FindClass " + className);
    FailIf(className);
    if (missingClasses.count(className) || !Known(className)) {
      throw Android::JavaException("java.lang.ClassNotFoundException: " + className);
    }
    auto record = std::make_shared<FakeJavaObject>();
    record->label = "class " + className;
    record->className = "java.lang.Class";
    return {className, Android::JavaObject(record)};
  }

  Android::JavaObject NewObject(const std::string& className, const Android::JavaArgs& args) override {
    calls.push_back("NewObject " + className + "(" + Describe(args) + ")");
    FailIf(className);
    if (className != kIntent || !args.empty()) throw Android::JavaException("no constructor " + className);
    return Make(kIntent);
  }

  std::string GetStaticStringField(const Android::JavaClass& javaClass, const std::string& field) override {
    calls.push_back("GetStaticStringField " + javaClass.name + "." + field);
    FailIf(field);
    auto cls = staticStrings.find(javaClass.name);
    if (cls == staticStrings.end() || !cls->second.count(field)) {
      throw Android::JavaException("java.lang.NoSuchFieldError: " + javaClass.name + "." + field);
    }
    return cls->second.at(field);
  }

  Android::JavaObject GetStaticObjectField(const Android::JavaClass& javaClass, const std::string& field) override {
    calls.push_back("GetStaticObjectField " + javaClass.name + "." + field);
    FailIf(field);
    if (javaClass.name != Vesk::Native::playerActivityClass || field != "currentActivity") {
      throw Android::JavaException("java.lang.NoSuchFieldError: " + javaClass.name + "." + field);
    }
    return hasCurrentActivity ? Android::JavaObject(activity) : Android::JavaObject();
  }

  void Call(const Android::JavaObject& target, const std::string& method, const Android::JavaArgs& args) override {
    calls.push_back("Call " + Label(target) + "." + method + "(" + Describe(args) + ")");
    Invoke(target, method, args);
  }

  Android::JavaObject CallObject(const Android::JavaObject& target, const std::string& method,
                                 const Android::JavaArgs& args) override {
    calls.push_back("CallObject " + Label(target) + "." + method + "(" + Describe(args) + ")");
    if (method == "startActivity") throw Android::JavaException("startActivity returns void");
    return Invoke(target, method, args);
  }

  Android::JavaObject CallStaticObject(const Android::JavaClass& javaClass, const std::string& method,
                                       const Android::JavaArgs& args) override {
    calls.push_back("CallStaticObject " + javaClass.name + "." + method + "(" + Describe(args) + ")");
    FailIf(method);
    if (javaClass.name != kIntent || method != "createChooser" || args.size() != 2 || !IsObject(args[0]) ||
        !IsString(args[1]) || !IsIntent(std::get<Android::JavaObject>(args[0]))) {
      throw Android::JavaException("java.lang.NoSuchMethodError: " + javaClass.name + "." + method);
    }
    Android::JavaObject chooser = Make(kIntent);
    FakeJavaObject* record = chooser.As<FakeJavaObject>();
    record->action = "android.intent.action.CHOOSER";
    record->target = std::get<Android::JavaObject>(args[0]);
    record->title = std::get<std::string>(args[1]);
    return chooser;
  }

private:
  void FailIf(const std::string& name) const {
    if (failOn.empty() || name != failOn) return;
    if (foreignFailure) throw 42;
    throw Android::JavaException("fake failure at " + name);
  }

  bool Known(const std::string& className) const {
    return className == kIntent || className == Vesk::Native::playerActivityClass;
  }

  Android::JavaObject Make(const std::string& className) {
    auto record = std::make_shared<FakeJavaObject>();
    record->label = "#" + std::to_string(objects.size() + 1);
    record->className = className;
    objects.push_back(record);
    return Android::JavaObject(record);
  }

  static bool IsString(const Android::JavaValue& v) { return std::holds_alternative<std::string>(v); }
  static bool IsObject(const Android::JavaValue& v) { return std::holds_alternative<Android::JavaObject>(v); }
  static bool IsIntent(const Android::JavaObject& o) {
    auto* record = o.As<FakeJavaObject>();
    return record != nullptr && record->className == kIntent;
  }

  static std::string Label(const Android::JavaObject& o) {
    auto* record = o.As<FakeJavaObject>();
    return record ? record->label : "null";
  }

  static std::string Describe(const Android::JavaArgs& args) {
    std::string text;
    for (const auto& arg : args) {
      if (!text.empty()) text += ", ";
      text += IsString(arg) ? "\"" + std::get<std::string>(arg) + "\"" : Label(std::get<Android::JavaObject>(arg));
    }
    return text;
  }

  Android::JavaObject Invoke(const Android::JavaObject& target, const std::string& method,
                             const Android::JavaArgs& args) {
    FailIf(method);
    auto* self = target.As<FakeJavaObject>();
    if (self == nullptr) throw Android::JavaException("java.lang.NullPointerException: " + method + " on null");
    auto fail = [&] { throw Android::JavaException("java.lang.NoSuchMethodError: " + self->className + "." + method); };
    if (self->className == kIntent) {
      if (method == "setAction" && args.size() == 1 && IsString(args[0])) {
        self->action = std::get<std::string>(args[0]);
      } else if (method == "setType" && args.size() == 1 && IsString(args[0])) {
        self->type = std::get<std::string>(args[0]);
      } else if (method == "putExtra" && args.size() == 2 && IsString(args[0]) && IsString(args[1])) {
        self->extras.emplace_back(std::get<std::string>(args[0]), std::get<std::string>(args[1]));
      } else {
        fail();
      }
      return target;
    }
    if (self == activity.get() && method == "startActivity" && args.size() == 1 && IsObject(args[0]) &&
        IsIntent(std::get<Android::JavaObject>(args[0]))) {
      self->started.push_back(std::get<Android::JavaObject>(args[0]));
      return {};
    }
    fail();
    return {};
  }
};

}  // namespace Fakes
