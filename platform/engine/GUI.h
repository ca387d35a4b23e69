#pragma once
// The immediate-mode label, drawn from OnGUI hooks over the frame.
//
//   GUIStyle style; style.fontSize = 30;
//   GUI::Label(Rect{0, 0, 100, 100}, "FPS: 60", style);   // pixels, origin top left
//
// Labels are collected per frame; the backend draws them after the scene.

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

struct GUIStyle {
  int fontSize = 0;  // 0: the default size
  Color textColor = Color::white();
  int padding = 0;                  // pixels between the rect's top-left corner and the text
  Color outlineColor{0, 0, 0, 0};   // drawn around every letter; transparent: no outline
};

struct GUILabel {
  Rect rect;
  std::string text;
  GUIStyle style;
};

class GUI {
public:
  static void Label(Rect rect, const std::string& text, const GUIStyle& style);
  static const std::vector<GUILabel>& Labels() { return labels_; }
  static void BeginFrame() { labels_.clear(); }

private:
  static std::vector<GUILabel>& labels_;  // the engine state's labels
};

}  // namespace Engine
