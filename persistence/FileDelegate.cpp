#include "persistence/FileDelegate.h"

namespace Vesk {

void FileDelegate::Reflect(Engine::TypeBuilder<FileDelegate>& t) { t.Field("openedFiles", &FileDelegate::openedFiles); }

void FileDelegate::OnApplicationPause(bool paused) { for (const auto& h : *onPause.Handlers()) h.call(paused); }

void FileDelegate::OnApplicationQuit() { for (const auto& h : *onQuit.Handlers()) h.call(); }

}  // namespace Vesk
