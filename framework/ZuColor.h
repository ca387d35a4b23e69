#pragma once
// Reserved places for colour helpers: ZuColor (Engine::Color) and ZuColor32
// (Engine::Color32). They have no operations yet; colour text markup is made
// by ZuString::color.

namespace Vesk {

class ZuColor {};
class ZuColor32 {};

}  // namespace Vesk
