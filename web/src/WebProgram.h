#pragma once
// What the web program's parts share: where things are in the page's file
// system, and the running backend (null until the scene is loaded).

namespace Backends {
class WebBackend;
}

namespace WebProgram {

constexpr const char* kAssetDir = "/assets";           // the preloaded slime.data
constexpr const char* kSpriteDir = "/assets/sprites";  // decoded by the page before the first frame
constexpr const char* kDataDir = "/data";              // persistent, kept in IndexedDB

Backends::WebBackend* backend();

}  // namespace WebProgram
