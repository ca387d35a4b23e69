#include "persistence/FileDelegate.h"

namespace Vesk {

void FileDelegate::Reflect(Engine::TypeBuilder<FileDelegate>& t) { t.Field("openedFiles", &FileDelegate::openedFiles); }

// Each raise holds the list it loaded, so a handler that unsubscribes (and so
// replaces the list) cannot free what the raise is walking.
void FileDelegate::OnApplicationPause(bool paused) {
  auto handlers = onPause.Handlers();
  for (const auto& h : *handlers) h.call(paused);
}

void FileDelegate::OnApplicationQuit() {
  auto handlers = onQuit.Handlers();
  for (const auto& h : *handlers) h.call();
}

}  // namespace Vesk
