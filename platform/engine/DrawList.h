#pragma once
// The frame as a list of things to draw, worked out from the scene through
// the main camera, in screen pixels (Screen::width x Screen::height, origin
// top left) so that a renderer only has to scale it onto its target.
//
//   DrawList list;
//   list.Build();                  // after the GUI hooks of the frame ran
//   for (const DrawQuad& q : list.quads) ...   // back to front
//   for (const DrawText& t : list.texts) ...   // over the scene, in order
//
// Quads come from active, enabled SpriteRenderers and from the particles of
// active ParticleSystems, ordered by sortingOrder, then by z (farther
// first), then by scene order. Texts are this frame's GUI labels, moved in
// by their style's padding; an outlined label comes as its outline (eight
// shifted copies in the outline colour) followed by the text. The list
// points at sprites for the current frame only: build it again each frame.

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

class Sprite;

struct DrawQuad {
  const Sprite* sprite = nullptr;
  float x = 0, y = 0;           // centre, screen pixels, origin top left
  float width = 0, height = 0;  // screen pixels
  float angle = 0;              // degrees, clockwise on the screen
  bool flipX = false, flipY = false;
  Color tint = Color::white();
  int sortingOrder = 0;
  float z = 0;
  int order = 0;  // scene order of the object that drew it
};

struct DrawText {
  Rect rect;  // screen pixels, origin top left
  std::string text;
  int fontSize = 0;
  Color color = Color::white();
};

class DrawList {
public:
  // The size labels get when their style leaves fontSize at 0.
  static constexpr int kDefaultFontSize = 16;

  // Rebuilds the list from the current scene, the main camera and the GUI
  // labels of this frame.
  void Build();
  // Sorts quads back to front (Build does it; for lists put together by hand).
  void Sort();

  Color background{0, 0, 0, 1};  // the camera's, black without a camera
  int width = 0, height = 0;     // the Screen size the coordinates refer to
  std::vector<DrawQuad> quads;
  std::vector<DrawText> texts;
};

}  // namespace Engine
