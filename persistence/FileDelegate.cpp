#include "persistence/FileDelegate.h"

namespace Vesk {

void FileDelegate::Reflect(Engine::TypeBuilder<FileDelegate>& t) { t.Field("openedFiles", &FileDelegate::openedFiles); }

void FileDelegate::OnApplicationPause(bool paused) { onPause.Raise(paused); }

void FileDelegate::OnApplicationQuit() { onQuit.Raise(); }

}  // namespace Vesk
