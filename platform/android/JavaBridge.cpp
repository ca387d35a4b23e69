/*
 * Holds the process-wide Java bridge and supplies the substitute used until another is installed.
 * Each operation of the substitute ends in Unavailable, which throws, so callers meet its absence
 * in the same way as any other bridge failure. Installing null or a process reset brings the
 * substitute back.
 */
#include "platform/android/JavaBridge.h"

#include "platform/base/ProcessStatics.h"

namespace Android {
namespace {

// Being noreturn, it lets the methods below that declare a result end without a return statement.
// FindClass("a.B") throws "java bridge unavailable: cannot find class a.B".
[[noreturn]] void Unavailable(const std::string& what) {
  throw JavaException("java bridge unavailable: " + what);
}

std::shared_ptr<IJavaBridge>& Installed() {
  static std::shared_ptr<IJavaBridge> bridge = std::make_shared<UnavailableJavaBridge>();
  static const bool forgettable =
      Engine::ProcessStatics::OnReset([] { bridge = std::make_shared<UnavailableJavaBridge>(); });
  (void)forgettable;
  return bridge;
}

}  // namespace

JavaClass UnavailableJavaBridge::FindClass(const std::string& className) {
  Unavailable("cannot find class " + className);
}

JavaObject UnavailableJavaBridge::NewObject(const std::string& className, const JavaArgs&) {
  Unavailable("cannot create " + className);
}

std::string UnavailableJavaBridge::GetStaticStringField(const JavaClass& javaClass, const std::string& field) {
  Unavailable("cannot read " + javaClass.name + "." + field);
}

JavaObject UnavailableJavaBridge::GetStaticObjectField(const JavaClass& javaClass, const std::string& field) {
  Unavailable("cannot read " + javaClass.name + "." + field);
}

// The message names only the method, since a JavaObject carries no class name.
void UnavailableJavaBridge::Call(const JavaObject&, const std::string& method, const JavaArgs&) {
  Unavailable("cannot call " + method);
}

JavaObject UnavailableJavaBridge::CallObject(const JavaObject&, const std::string& method, const JavaArgs&) {
  Unavailable("cannot call " + method);
}

JavaObject UnavailableJavaBridge::CallStaticObject(const JavaClass& javaClass, const std::string& method,
                                                   const JavaArgs&) {
  Unavailable("cannot call " + javaClass.name + "." + method);
}

std::shared_ptr<IJavaBridge> JavaBridge::Current() { return Installed(); }

void JavaBridge::Install(std::shared_ptr<IJavaBridge> bridge) {
  // Keeps Current from handing out null.
  if (!bridge) bridge = std::make_shared<UnavailableJavaBridge>();
  Installed() = std::move(bridge);
}

}  // namespace Android
