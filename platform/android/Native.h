#pragma once
// The operating system's share sheet.
//
//   Vesk::Native::Share("I made a slime!", "Share with");
//
// On Android this sends the text through the system chooser (titled with the
// subject) from the current activity, by way of the Java bridge. Where the
// bridge is unavailable, or when any step fails, it logs the information
// line "Dummy share called.\n" followed by the error and returns. It never
// fails towards its caller and does not wait for the user's choice.

#include <string>

namespace Vesk {

class Native final {
public:
  Native() = delete;

  // The engine's Android player class; its static field "currentActivity"
  // holds the running activity.
  static constexpr const char* playerActivityClass = "com.vesk.engine.PlayerActivity";

  static void Share(const std::string& shareText, const std::string& shareSubject);
};

}  // namespace Vesk
