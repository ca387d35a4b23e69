#pragma once
// The bridge to Android's Java classes.
//
//   auto bridge = Android::JavaBridge::Current();
//   Android::JavaClass intentClass = bridge->FindClass("android.content.Intent");
//   Android::JavaObject intent = bridge->NewObject("android.content.Intent", {});
//   std::string send = bridge->GetStaticStringField(intentClass, "ACTION_SEND");
//   bridge->CallObject(intent, "setAction", {send});
//
// Arguments are a list of Java strings and object handles; the bridge picks
// the Java overload from their types. Every failure (class or member not
// found, a null target, a Java exception) is thrown as a JavaException:
// callers catch it at their edge, never let it out. A JavaObject keeps its
// Java object alive until the last copy goes.
//
// Every build here uses UnavailableJavaBridge, whose every call fails (the
// first, a class lookup, with "java bridge unavailable: cannot find class
// <name>"). JavaBridge::Install puts another bridge in place (a device's, a
// test's fake); nullptr puts the substitute back. Main thread only.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Android {

class JavaException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What a bridge keeps for one Java object; released with the last handle.
class JavaRef {
public:
  virtual ~JavaRef() = default;
};

class JavaObject {
public:
  JavaObject() = default;  // the null object
  explicit JavaObject(std::shared_ptr<JavaRef> ref) : ref_(std::move(ref)) {}

  bool IsNull() const { return ref_ == nullptr; }
  JavaRef* Ref() const { return ref_.get(); }
  // The bridge's own record of the object, or nullptr.
  template <typename T>
  T* As() const {
    return dynamic_cast<T*>(ref_.get());
  }

private:
  std::shared_ptr<JavaRef> ref_;
};

struct JavaClass {
  std::string name;   // fully qualified, e.g. "android.content.Intent"
  JavaObject handle;
};

using JavaValue = std::variant<std::string, JavaObject>;
using JavaArgs = std::vector<JavaValue>;

class IJavaBridge {
public:
  virtual ~IJavaBridge() = default;
  virtual JavaClass FindClass(const std::string& className) = 0;
  virtual JavaObject NewObject(const std::string& className, const JavaArgs& args) = 0;
  virtual std::string GetStaticStringField(const JavaClass& javaClass, const std::string& field) = 0;
  virtual JavaObject GetStaticObjectField(const JavaClass& javaClass, const std::string& field) = 0;
  // An instance call whose result, if any, is dropped.
  virtual void Call(const JavaObject& target, const std::string& method, const JavaArgs& args) = 0;
  virtual JavaObject CallObject(const JavaObject& target, const std::string& method, const JavaArgs& args) = 0;
  virtual JavaObject CallStaticObject(const JavaClass& javaClass, const std::string& method,
                                      const JavaArgs& args) = 0;
};

// The bridge of platforms without Java: every call throws a JavaException.
class UnavailableJavaBridge : public IJavaBridge {
public:
  JavaClass FindClass(const std::string& className) override;
  JavaObject NewObject(const std::string& className, const JavaArgs& args) override;
  std::string GetStaticStringField(const JavaClass& javaClass, const std::string& field) override;
  JavaObject GetStaticObjectField(const JavaClass& javaClass, const std::string& field) override;
  void Call(const JavaObject& target, const std::string& method, const JavaArgs& args) override;
  JavaObject CallObject(const JavaObject& target, const std::string& method, const JavaArgs& args) override;
  JavaObject CallStaticObject(const JavaClass& javaClass, const std::string& method, const JavaArgs& args) override;
};

class JavaBridge {
public:
  static std::shared_ptr<IJavaBridge> Current();
  static void Install(std::shared_ptr<IJavaBridge> bridge);
};

}  // namespace Android
