#pragma once
// The JavaScript side of the web backend (library_slime.js and, for the
// saved data, library_storage.js, linked with
// --js-library): the canvas, images, Web Audio, the saved-data store and the
// page's life cycle. Only the web backend and the web program call these.
//
//   slime_web_prepare("/data", "/assets/sprites");   // then slime_web_ready(1), (2) are called back
//   PageSize page; slime_web_page_size(&page);       // CSS size, pixel ratio, canvas offset
//   slime_web_draw_backdrop(...);                    // when the backgrounds change
//   slime_web_begin_frame(w, h);                    // then for each damaged rectangle:
//   slime_web_begin_region(...); slime_web_draw_quads(...); slime_web_end_region();
//
// Strings are UTF-8, NUL-terminated. Every function tolerates a page without
// the expected element or API (it logs once to the console and does nothing).

#include <cstdint>

extern "C" {

// Reads the persistent store (IndexedDB) into `dataPath`, decodes every PNG
// under `spriteDir`, listens to the page's life cycle; calls the exported
// slime_web_ready(1) when the store is read in (or has not answered in 3 s:
// the saves are then kept in memory until it does) and slime_web_ready(2)
// when the bitmaps are decoded.
void slime_web_prepare(const char* dataPath, const char* spriteDir);

// Where the canvas is on the page (CSS pixels) and the device pixel ratio.
struct PageSize {
  double cssWidth, cssHeight, pixelRatio;
  double left, top;
};
void slime_web_page_size(PageSize* out);

// Draws the backdrop: a canvasW x canvasH picture filled with the colour (0..1
// components) and `count` quads over it, unclipped; kept until the next call.
// Returns 0 when a picture was not decoded yet (draw it again later), else 1.
int slime_web_draw_backdrop(const float* quads, int count, int canvasW, int canvasH, float r, float g, float b);
// Resizes the canvas to canvasW x canvasH pixels when needed; returns 1
// when it did (what it showed is gone), else 0.
int slime_web_begin_frame(int canvasW, int canvasH);
// Draws the backdrop's rectangle x, y, w, h (whole canvas pixels) back onto
// the canvas and clips what follows to it and to the game area (clip...),
// until slime_web_end_region.
void slime_web_begin_region(int x, int y, int w, int h, float clipX, float clipY, float clipW, float clipH);
// Quads of kQuadFloats floats each: sprite id, the transform a b c d e f of
// the quad's centre (device pixels), width, height, tint r g b a. Returns 1
// when a picture was not drawn yet (the quad is left out), else 0.
int slime_web_draw_quads(const float* quads, int count);
// A text with its top left at (x, y), in device pixels.
void slime_web_draw_text(const char* text, float x, float y, float pixelSize, float r, float g, float b, float a);
void slime_web_end_region();
// The scene was drawn ahead of its frames (WebBackend::DrawAhead). Returns 1
// when it had every picture; else 0, and calls the exported slime_web_ready(3)
// once the pictures it lacked are drawn (the frames start then: no frame of
// the game runs behind the loading screen).
int slime_web_drawn_ahead();
// Makes `id` name the picture of the file at `path` (decoded by prepare, or
// decoded now in the background), or of the RGBA pixels when given.
void slime_web_register_sprite(int id, const char* path, int width, int height, const std::uint8_t* rgba);

// The Web Audio output's sample rate once it runs (after the first touch), 0 before.
int slime_web_audio_rate();
// Queues mono samples for the output.
void slime_web_audio_push(const float* samples, int count);

// Writes the persistent store to IndexedDB when something in it changed
// (`now`: at once, even while a write is under way, and to the disk, as when
// the page hides).
void slime_web_storage_sync(int now);

// A log line on the browser's console: level 0 info, 1 warning, 2 error.
void slime_web_log(int level, const char* text);
// The least level slime_web_log is given: 0 with the page's ?log=info, 2
// with ?log=error, else 1 (warnings and errors).
int slime_web_log_level();
// The integer value of the page URL's query parameter `name`, or `fallback`.
int slime_web_url_int(const char* name, int fallback);
// The frame that just ended took `ms` of processing. The page shows the game
// from the first frame that had all its pictures.
void slime_web_frame_done(double ms);
// A scene load is done: it took `parts` parts (tasks or animation frames),
// the longest `longestMs` of processing.
void slime_web_load_done(int parts, double longestMs);
// Calls `func(arg)` in a task of its own, after the tasks waiting now (and
// without the browser's hold-back of timers set from timers).
void slime_web_next_task(void (*func)(void*), void* arg);
// Tells the page something worth knowing (e.g. "autoplay-done") for scripts driving it.
void slime_web_notify(const char* what);
}

namespace Backends::Web {
constexpr int kQuadFloats = 13;
}

// The script writes a PageSize as five doubles in a row.
static_assert(sizeof(PageSize) == 5 * sizeof(double));
