/*
 * Builds an Android send intent through the Java bridge, wraps it in a chooser and starts that
 * from the current activity, turning a failure at any step into a log line.
 */
#include "platform/android/Native.h"

#include "platform/android/JavaBridge.h"
#include "platform/base/Catch.h"
#include "platform/engine/Log.h"

namespace Vesk {

using Android::JavaClass;
using Android::JavaException;
using Android::JavaObject;

void Native::Share(const std::string& shareText, const std::string& shareSubject) {
  const std::string intentClassName = "android.content.Intent";
  // One failing step skips the rest, because the bridge reports errors by throwing; the exception
  // becomes a failed status here.
  Engine::Status shared = Engine::Catch([&] {
    std::shared_ptr<Android::IJavaBridge> bridge = Android::JavaBridge::Current();
    JavaClass intentClass = bridge->FindClass(intentClassName);
    JavaObject intent = bridge->NewObject(intentClassName, {});
    bridge->CallObject(intent, "setAction", {bridge->GetStaticStringField(intentClass, "ACTION_SEND")});
    bridge->CallObject(intent, "setType", {std::string("text/plain")});
    bridge->CallObject(intent, "putExtra", {bridge->GetStaticStringField(intentClass, "EXTRA_TEXT"), shareText});
    JavaClass playerClass = bridge->FindClass(playerActivityClass);
    JavaObject activity = bridge->GetStaticObjectField(playerClass, "currentActivity");
    // The subject serves only as the chooser's title; it is not added to the intent.
    JavaObject chooser = bridge->CallStaticObject(intentClass, "createChooser", {intent, shareSubject});
    // Thrown rather than returned, so a missing activity is logged like other failures.
    if (activity.IsNull()) throw JavaException("cannot call startActivity: there is no current activity");
    bridge->Call(activity, "startActivity", {chooser});
  });
  if (!shared) Engine::Log::Info("Dummy share called.\n" + shared.error().message);
}

}  // namespace Vesk
