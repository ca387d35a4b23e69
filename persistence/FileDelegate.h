#pragma once
// Relays the application's pause and quit notifications to the file store.
//
//   FileDelegate* d = FileDelegate::instance();   // made on first use, kept across scene loads
//   auto token = d->onQuit.Subscribe([] { ... });
//   d->onQuit.Unsubscribe(token);
//   d->openedFiles;                               // paths with save handlers, in first-open order
//
// It lives on its own scene object "FileDelegate". On OnApplicationPause it
// raises onPause (true when pausing, false when resuming), on
// OnApplicationQuit it raises onQuit; the handlers run on the main thread in
// subscription order and save synchronously, so every registered file is
// written when the notification returns. Subscribing and unsubscribing are
// safe from any thread (framework/HandlerList.h). openedFiles only grows.

#include <string>
#include <vector>

#include "framework/Singletons.h"
#include "framework/HandlerList.h"

namespace Vesk {

class FileDelegate : public Scripton<FileDelegate> {
public:
  static void Reflect(Engine::TypeBuilder<FileDelegate>& t);

  // The names written into "File saved, event {0}\n{1}".
  static constexpr const char* kPauseEvent = "OnApplicationPause(bool)";
  static constexpr const char* kQuitEvent = "OnApplicationQuit";

  Event<FileDelegate, void(bool)> onPause;
  Event<FileDelegate, void()> onQuit;
  std::vector<std::string> openedFiles;

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

}  // namespace Vesk
