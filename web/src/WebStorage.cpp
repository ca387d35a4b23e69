// The page's saved data arrived late (library_storage.js): the game started
// with its saves in memory, and the file at `path`, which it had opened
// meanwhile, is now the one the browser kept. The opened object reads it
// again, so that what the browser kept is what the game goes on with and
// saves.

#include <emscripten/emscripten.h>

#include "persistence/File.h"

extern "C" EMSCRIPTEN_KEEPALIVE void slime_web_storage_reread(const char* path) {
  if (path) static_cast<void>(Vesk::File::Reread(path));
}
