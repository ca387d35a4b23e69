/*
 * Appends labels to the frame's list in call order.
 */
#include "platform/engine/GUI.h"

namespace Engine {
void GUI::Label(Rect rect, const std::string& text, const GUIStyle& style) { labels_.push_back({rect, text, style}); }
}  // namespace Engine
