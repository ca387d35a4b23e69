#pragma once
// SDL input events as the window tests push them into the window's queue:
// the mouse at a window point, a finger at a window point of a window
// `width` x `height` (SDL gives fingers in fractions of the window).
//
//   SdlEvents::Push(SdlEvents::Mouse(SDL_MOUSEBUTTONDOWN, x, y));
//   SdlEvents::Push(SdlEvents::Finger(SDL_FINGERMOTION, 5, x, y, width, height));

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace SdlEvents {

inline SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
  }
  return e;
}

inline SDL_Event Finger(Uint32 type, SDL_FingerID id, int x, int y, int width, int height) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = static_cast<float>(x) / static_cast<float>(std::max(width, 1));
  e.tfinger.y = static_cast<float>(y) / static_cast<float>(std::max(height, 1));
  e.tfinger.pressure = 1;
  return e;
}

inline void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

}  // namespace SdlEvents
