/*
 * Flattens the current scene into screen-space quads and the GUI's labels into texts.
 * DrawList::Build sets up a View from the main camera, lets AddSprite and AddParticles append
 * candidates, erases those that miss the screen and sorts the rest. Labels do not depend on the
 * camera: without one the quads stay empty, but the texts are still filled. Quads hold raw sprite
 * pointers, so they are good only while those sprites live.
 */
#include "platform/engine/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Input.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"

namespace Engine {
namespace {

struct View {
  const Camera* camera;
  float pixelsPerUnit;  // screen pixels per world unit
  float screenHeight;

  // World point to screen pixels with the origin at the top left.
  Vector2 ToScreen(Vector3 world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    // Flips y, as the camera counts up from the bottom: on a 960 pixel screen, 900 becomes 60.
    return {s.x, screenHeight - s.y};
  }
};

// True when a quad of that centre and size could touch the screen.
bool Visible(const DrawQuad& q, float w, float h) {
  // Half the diagonal bounds the quad at any rotation: 30 x 40 gives 25, so a centre at x = -20
  // stays and one at -26 goes.
  float r = 0.5f * std::sqrt(q.width * q.width + q.height * q.height);
  return q.x + r >= 0 && q.x - r <= w && q.y + r >= 0 && q.y - r <= h;
}

void AddSprite(const View& v, const SpriteRenderer& r, int order, std::vector<DrawQuad>& out) {
  const Sprite* s = r.sprite.Get();
  if (!r.sprite || s->width <= 0 || s->height <= 0) return;
  const Transform* t = r.transform();
  Vector3 p = t->position();
  Vector3 scale = t->lossyScale();
  Vector2 size = s->worldSize();
  DrawQuad q;
  q.sprite = s;
  Vector2 c = v.ToScreen(p);
  q.x = c.x;
  q.y = c.y;
  // Sizes stay positive; a negative scale is carried by the flip flags below.
  q.width = std::fabs(size.x * scale.x) * v.pixelsPerUnit;
  q.height = std::fabs(size.y * scale.y) * v.pixelsPerUnit;
  q.angle = -t->rotation().ZDegrees();
  // Two mirrorings cancel out: flipX together with a negative x scale draws unflipped.
  q.flipX = r.flipX != (scale.x < 0);
  q.flipY = scale.y < 0;
  q.tint = r.color;
  q.sortingOrder = r.sortingOrder;
  q.z = p.z;
  q.order = order;
  if (q.width > 0 && q.height > 0 && q.tint.a > 0) out.push_back(q);
}

void AddParticles(const View& v, const ParticleSystem& ps, int order, std::vector<DrawQuad>& out) {
  const Sprite* s = ps.sprite.Get();
  if (!ps.sprite || s->width <= 0 || s->height <= 0 || ps.particles().empty()) return;
  float z = ps.transform()->position().z;
  // The particle's size is the longer side of its sprite.
  float longer = static_cast<float>(std::max(s->width, s->height));
  // Scales the shorter side to keep the aspect: a 64 x 32 sprite gives 1 and 0.5.
  float fw = s->width / longer, fh = s->height / longer;
  for (const ParticleSystem::Particle& p : ps.particles()) {
    // A particle without a positive lifetime counts as fully aged, which also avoids dividing by
    // zero.
    float age = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1;
    // Goes linearly from p.size to p.size * endSize: with endSize 0.5, half way through life the
    // factor is 0.75.
    float size = p.size * (1 + (ps.endSize - 1) * age);
    if (size <= 0) continue;
    DrawQuad q;
    q.sprite = s;
    Vector2 c = v.ToScreen({p.position.x, p.position.y, z});
    q.x = c.x;
    q.y = c.y;
    q.width = size * fw * v.pixelsPerUnit;
    q.height = size * fh * v.pixelsPerUnit;
    q.angle = -p.angle;
    q.tint = ps.startColor;
    if (ps.fadeOut) q.tint.a *= 1 - age;
    q.sortingOrder = ps.sortingOrder;
    q.z = z;
    q.order = order;
    if (q.tint.a > 0) out.push_back(q);
  }
}

}  // namespace

void DrawList::Sort() {
  // Particles of one system tie on all three keys, so the sort must be stable to keep them in the
  // order they were appended.
  std::stable_sort(quads.begin(), quads.end(), [](const DrawQuad& a, const DrawQuad& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.z != b.z) return a.z > b.z;
    return a.order < b.order;
  });
}

void DrawList::Build() {
  quads.clear();
  texts.clear();
  width = Screen::width;
  height = Screen::height;
  background = Color{0, 0, 0, 1};

  if (const Camera* cam = Camera::main(); cam && cam->orthographicSize > 0 && height > 0) {
    background = cam->backgroundColor;
    // orthographicSize is half the visible height in world units: 960 pixels at size 5 give 96
    // pixels per unit.
    View v{cam, height / (2 * cam->orthographicSize), static_cast<float>(height)};
    int order = 0;
    for (auto& o : Scene::Current().objects()) {
      // Counted before the skip below, so hidden objects use up a number too; only the relative
      // order matters.
      ++order;
      if (o->destroyRequested() || !o->activeInHierarchy()) continue;
      for (size_t i = 1; i < o->components().size(); ++i) {
        const Component* c = o->components()[i].get();
        if (!c->enabled()) continue;
        if (auto* r = dynamic_cast<const SpriteRenderer*>(c)) AddSprite(v, *r, order, quads);
        else if (auto* ps = dynamic_cast<const ParticleSystem*>(c)) AddParticles(v, *ps, order, quads);
      }
    }
    std::erase_if(quads, [&](const DrawQuad& q) { return !Visible(q, static_cast<float>(width), static_cast<float>(height)); });
    Sort();
  }

  for (const GUILabel& l : GUI::Labels()) {
    if (l.text.empty()) continue;
    const int size = l.style.fontSize > 0 ? l.style.fontSize : kDefaultFontSize;
    Rect at = l.rect;
    at.x += static_cast<float>(l.style.padding);
    at.y += static_cast<float>(l.style.padding);
    // The outline is a fourteenth of the font size but at least one pixel: size 42 shifts the
    // copies by 3. They are pushed before the text itself, which therefore lands on top.
    if (l.style.outlineColor.a > 0) {
      // The outline: the text in its colour, shifted to the eight sides.
      const float w = std::max(1.0f, static_cast<float>(size) / 14);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx || dy) texts.push_back({Rect{at.x + dx * w, at.y + dy * w, at.width, at.height}, l.text, size, l.style.outlineColor});
    }
    texts.push_back({at, l.text, size, l.style.textColor});
  }
}

}  // namespace Engine
