/*
 * Turns a text of gesture commands into steps and plays them against the scene, frame by frame.
 * Parse checks the syntax alone; Validate needs the scene loaded, since it looks the object names
 * up there. Tick then works on the step at index_, with frame_ counting the frames spent on it,
 * and changes the pointer and finger state in g_ before feeding it once. Targets stay names and
 * offsets until Resolve turns them into screen pixels during play.
 */
#include "app/InputScript.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/os/Files.h"

namespace App {
namespace {

// The whole word must be a number: "1.5x" fails because strtof stops at the x. Infinity, NaN and
// values too large for a float are refused by isfinite. On failure out may already be overwritten.
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end && *end == 0 && std::isfinite(out);
}

// Accepts 0 to 1000000. strtol clamps a number too long for it to the limits of long, which the
// range test then refuses.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (!end || *end || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

// "Cup+0.7,1.6" gives object Cup with dx 0.7 and dy 1.6, plain "Cup" leaves the offset as it was,
// and "@1,2" leaves the object empty to mark a world point. The first plus sign ends the name, so
// an object with one in its name can't be written.
bool ParseTarget(const std::string& s, ScriptTarget& t) {
  auto pair = [](const std::string& p, float& x, float& y) {
    size_t comma = p.find(',');
    return comma != std::string::npos && ParseFloat(p.substr(0, comma), x) && ParseFloat(p.substr(comma + 1), y);
  };
  if (s.empty()) return false;
  if (s[0] == '@') return pair(s.substr(1), t.dx, t.dy);
  size_t plus = s.find('+');
  t.object = s.substr(0, plus);
  if (t.object.empty()) return false;
  if (plus != std::string::npos) return pair(s.substr(plus + 1), t.dx, t.dy);
  return true;
}

// The words of a line, split at white space as the C locale knows it.
std::vector<std::string> Words(std::string_view line) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && space(line[i])) ++i;
    size_t from = i;
    while (i < line.size() && !space(line[i])) ++i;
    if (i > from) words.emplace_back(line.substr(from, i - from));
  }
  return words;
}

}  // namespace

Engine::Result<InputScript> InputScript::Parse(const std::string& file, const std::string& text) {
  InputScript out;
  out.file_ = file;
  int lineNo = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string raw = text.substr(at, end - at);
    // For a last line without a line feed this steps past the end of the text, which ends the
    // loop.
    at = end + 1;
    ++lineNo;
    std::vector<std::string> w = Words(std::string_view(raw).substr(0, raw.find('#')));
    if (w.empty()) continue;
    ScriptStep s;
    s.line = lineNo;
    auto bad = [&](const std::string& what) {
      return Engine::Error{file + ":" + std::to_string(lineNo) + ": " + what + ": " + raw};
    };
    const std::string& cmd = w[0];
    size_t n = w.size();
    if (cmd == "wait") {
      s.kind = ScriptStep::Wait;
      if (n != 2 || !ParseInt(w[1], s.frames)) return bad("expected 'wait FRAMES'");
    } else if (cmd == "wait-active") {
      s.kind = ScriptStep::WaitActive;
      s.frames = 1200;
      // A world point can't become active, so a target without an object name is refused.
      if (n < 2 || n > 3 || !ParseTarget(w[1], s.a) || s.a.object.empty() || (n == 3 && !ParseInt(w[2], s.frames)))
        return bad("expected 'wait-active OBJECT [TIMEOUT]'");
    } else if (cmd == "press" || cmd == "tap") {
      s.kind = cmd == "press" ? ScriptStep::Press : ScriptStep::Tap;
      if (n != 2 || !ParseTarget(w[1], s.a)) return bad("expected '" + cmd + " TARGET'");
    } else if (cmd == "release") {
      s.kind = ScriptStep::Release;
      if (n != 1) return bad("expected 'release'");
    } else if (cmd == "move") {
      s.kind = ScriptStep::Move;
      // At least one frame is required here and for drag, because Tick divides by the frame count.
      if (n != 3 || !ParseTarget(w[1], s.a) || !ParseInt(w[2], s.frames) || s.frames < 1)
        return bad("expected 'move TARGET FRAMES'");
    } else if (cmd == "drag") {
      s.kind = ScriptStep::Drag;
      if (n != 4 || !ParseTarget(w[1], s.a) || !ParseTarget(w[2], s.b) || !ParseInt(w[3], s.frames) || s.frames < 1)
        return bad("expected 'drag FROM TO FRAMES'");
    } else if (cmd == "circle" || cmd == "stretch") {
      s.kind = cmd == "circle" ? ScriptStep::Circle : ScriptStep::Stretch;
      if (n != 4 || !ParseTarget(w[1], s.a) || !ParseFloat(w[2], s.radius) || s.radius <= 0 ||
          !ParseInt(w[3], s.frames))
        return bad("expected '" + cmd + " TARGET " + (cmd == "circle" ? "RADIUS" : "REACH") + " FRAMES'");
    } else {
      return bad("unknown command '" + cmd + "'");
    }
    out.steps_.push_back(s);
  }
  return out;
}

Engine::Result<std::string> InputScript::ReadText(const std::string& path) {
  constexpr std::size_t kMostBytes = 1 << 20;
  Engine::Result<std::string> text = Engine::Files::Read(path, kMostBytes);
  if (!text) return text.error();
  for (std::size_t i = 0; i < text->size(); ++i) {
    // Compared as unsigned so that bytes from 0x80 up, as in UTF-8 text, pass; as negative chars
    // they would look like control characters.
    unsigned char c = static_cast<unsigned char>((*text)[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f)
      return Engine::Error{path + ": not a text file (byte " + std::to_string(i) + " is a control character)"};
  }
  return text;
}

Engine::Result<InputScript> InputScript::Load(const std::string& path) {
  Engine::Result<std::string> text = ReadText(path);
  if (!text) return text.error();
  return Parse(path, *text);
}

Engine::Status InputScript::Validate() const {
  for (auto& s : steps_)
    for (const ScriptTarget* t : {&s.a, &s.b}) {
      // An empty name is a world point or a target the step doesn't use.
      if (t->object.empty()) continue;
      if (!Engine::SceneObject::Find(t->object))
        return Engine::Error{file_ + ":" + std::to_string(s.line) + ": no object named '" + t->object + "' in the scene"};
    }
  return {};
}

// Looks the object up on each call, so a step that takes many frames follows an object that moves.
// If the object is gone it returns false and leaves screen alone, and the callers skip the gesture
// for that frame.
bool InputScript::Resolve(const ScriptTarget& t, Engine::Vector2& screen) const {
  Engine::Vector3 world{t.dx, t.dy, 0};
  if (!t.object.empty()) {
    Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Find(t.object);
    if (!o) return false;
    world = o->transform()->position() + Engine::Vector3(t.dx, t.dy, 0);
  }
  screen = Gestures::ToScreen(world);
  return true;
}

Engine::Status InputScript::Tick() {
  bool released = false;
  while (index_ < steps_.size()) {
    const ScriptStep& s = steps_[index_];
    // A press after a release in the same frame would hide the release.
    bool presses =
        frame_ == 0 && (s.kind == ScriptStep::Press || s.kind == ScriptStep::Tap || s.kind == ScriptStep::Drag);
    // The step stays current with frame_ at 0, so the press is played on the next Tick, after this
    // one has fed the release.
    if (released && presses) break;
    Engine::Vector2 p{}, q{};
    bool stepDone = false;
    switch (s.kind) {
      case ScriptStep::Wait:
        stepDone = frame_ >= s.frames;
        break;
      case ScriptStep::WaitActive: {
        Engine::Ref<Engine::SceneObject> o = Engine::SceneObject::Find(s.a.object);
        stepDone = o && o->activeInHierarchy();
        // The object is tested before the time limit, so one that turns active on the last allowed
        // frame still counts.
        if (!stepDone && frame_ >= s.frames)
          return Engine::Error{file_ + ":" + std::to_string(s.line) + ": '" + s.a.object +
                               "' did not become active within " + std::to_string(s.frames) + " frames"};
        break;
      }
      case ScriptStep::Press:
        if (Resolve(s.a, p)) g_.Press(p);
        stepDone = true;
        break;
      case ScriptStep::Release:
        g_.Release();
        released = true;
        stepDone = true;
        break;
      case ScriptStep::Tap:
        // Pressed for frames 0 and 1, released on frame 2, and finished one frame later, so a
        // press that follows can't hide the release.
        if (frame_ == 0 && Resolve(s.a, p)) g_.Press(p);
        if (frame_ == 2) g_.Release();
        stepDone = frame_ >= 3;
        break;
      case ScriptStep::Move: {
        if (frame_ == 0) start_ = g_.pointer();
        if (Resolve(s.a, q)) {
          // "move Cup 10" covers a tenth of the way on its first frame and arrives on its tenth.
          // The end point is resolved afresh each frame, while start_ stays where the pointer was.
          float t = std::min(1.0f, static_cast<float>(frame_ + 1) / s.frames);
          g_.MoveTo(start_ + (q - start_) * t);
        }
        stepDone = frame_ + 1 >= s.frames;
        break;
      }
      case ScriptStep::Drag:
        // The press frame on FROM, FRAMES frames of moving onto TO, then the
        // release there, so the object has followed all the way.
        if (frame_ == 0) {
          if (Resolve(s.a, p)) g_.Press(p);
          // Read back from the pointer, so that start_ has a value even when FROM could not be
          // resolved.
          start_ = g_.pointer();
        } else if (frame_ <= s.frames) {
          if (Resolve(s.b, q)) g_.MoveTo(start_ + (q - start_) * (static_cast<float>(frame_) / s.frames));
        } else {
          g_.Release();
          released = true;
          stepDone = true;
        }
        break;
      case ScriptStep::Circle: {
        // The radius is in world units: the centre and a point one radius to its right are both
        // converted, and their distance in x is the radius in pixels. The pointer is moved but not
        // pressed, so an earlier press has to hold it down.
        if (Resolve(s.a, p) && Resolve({s.a.object, s.a.dx + s.radius, s.a.dy}, q)) {
          float r = q.x - p.x;
          float a = frame_ * 0.16f;
          g_.MoveTo({p.x + r * std::cos(a), p.y + 0.45f * r * std::sin(a)});
        }
        stepDone = frame_ + 1 >= s.frames;
        break;
      }
      case ScriptStep::Stretch: {
        if (Resolve(s.a, p) && Resolve({s.a.object, s.a.dx + s.radius, s.a.dy}, q)) {
          float reach = q.x - p.x;
          float u = std::fmod(static_cast<float>(frame_), 48.0f) / 48.0f;
          // The spread runs from a quarter of the reach to all of it and back in 48 frames: 0.25
          // at frame 0, 0.625 at frame 12, 1 at frame 24.
          float spread = reach * (0.25f + 0.75f * (u < 0.5f ? u * 2 : 2 - u * 2));
          g_.SetFingers({{0, {p.x - spread, p.y}}, {1, {p.x + spread, p.y}}});
        }
        if (frame_ + 1 >= s.frames) {
          // Lifted before the Feed below, so the last frame of the step already reports no fingers
          // and the pointer is free for the next step.
          g_.LiftFingers();
          stepDone = true;
        }
        break;
      }
    }
    if (!stepDone) {
      ++frame_;
      break;
    }
    ++index_;
    frame_ = 0;
    // A release and a satisfied wait share the frame with what follows
    // (except a press, which waits for the next frame so the release is
    // seen); steps that take frames start on the next one.
    if (s.kind != ScriptStep::Release && s.kind != ScriptStep::WaitActive) break;
  }
  // Runs after the last step too, so the pointer's final state goes on being fed for as long as
  // Tick is called.
  g_.Feed();
  return {};
}

}  // namespace App
