/*
 * Turns a controller's JSON text into parameters, layers and states that the animators can use
 * without further name lookups for transitions and conditions. LoadFromFile reads the text and
 * FromJsonText parses it, giving up at the first mistake with a message that names the file and
 * the place. Names become list indices while loading, which fixes the order of work: parameters
 * before layers, and within a layer the states before the default state and the transitions. A
 * controller that loads has at least one layer, and each layer at least one state.
 */
#include "platform/engine/AnimatorController.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/SceneLoader.h"

namespace Engine {
namespace {

// Reads typed fields and keeps the error text. Its methods return false on failure, so checks can
// be chained with || and stop at the first that fails.
struct Reader {
  std::string file;
  std::string error;

  // Keeps the first message only. An event without a method is reported as missing "method"; the
  // broader "bad event" that the caller adds afterwards is dropped.
  bool Fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = file + ": " + where + ": " + what;
    return false;
  }
  bool Str(const Json& j, const char* key, std::string& out, const std::string& where, bool required = true) {
    if (!j.contains(key)) return required ? Fail(where, std::string("missing \"") + key + "\"") : true;
    if (!j[key].is_string()) return Fail(where, std::string("\"") + key + "\" must be a text");
    out = j[key].get<std::string>();
    return true;
  }
  // A missing number is no error: out keeps the default it came with, such as length 1 or event
  // time 0. Whole numbers are accepted too.
  bool Num(const Json& j, const char* key, float& out, const std::string& where) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) return Fail(where, std::string("\"") + key + "\" must be a number");
    out = j[key].get<float>();
    return true;
  }
};

// The curve property a file names, resolved once here so that the
// animators apply curves without comparing names every frame.
bool CurvePropertyNamed(const std::string& name, CurveProperty& out) {
  static const std::pair<const char*, CurveProperty> names[] = {
      {"position.x", CurveProperty::PositionX}, {"position.y", CurveProperty::PositionY},
      {"scale.x", CurveProperty::ScaleX},       {"scale.y", CurveProperty::ScaleY},
      {"rotation.z", CurveProperty::RotationZ}, {"color.a", CurveProperty::ColorA},
      {"active", CurveProperty::Active}};
  for (auto& [n, p] : names)
    if (name == n) {
      out = p;
      return true;
    }
  return false;
}

}  // namespace

// Blends linearly between neighbouring keys and holds the first and last values outside them; the
// keys must be in rising time order. With keys [0, 0], [0.5, 0.2], [1, 0], time 0.25 lies halfway
// to the second key and gives 0.1, and time 2 gives 0.
float AnimCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    // The earlier keys were ruled out, so t lies after keys[i - 1]. Two keys at one time make a
    // jump: the first one's value holds at that time, the second's counts just after it.
    if (t <= keys[i].first) {
      float t0 = keys[i - 1].first, t1 = keys[i].first;
      float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
      return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * u;
    }
  }
  return keys.back().second;
}

// The index found here is also the parameter's place in an animator's value list. If a name is
// listed twice, the first one is found.
int AnimatorController::FindParam(const std::string& n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimLayer::FindState(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

Result<std::unique_ptr<AnimatorController>> AnimatorController::LoadFromFile(const std::string& path) {
  Result<std::string> text = Assets::ReadText(path);
  if (!text) return text.error();
  return FromJsonText(path, *text);
}

Result<std::unique_ptr<AnimatorController>> AnimatorController::FromJsonText(const std::string& path,
                                                                             const std::string& text) {
  Result<Json> parsed = SceneLoader::Parse(path, text);
  if (!parsed) return parsed.error();
  const Json& j = *parsed;
  // Held by a unique_ptr, so each early return below frees the half-built controller.
  auto c = std::make_unique<AnimatorController>();
  Reader r{path, {}};
  // Wraps the text stored in r, so r.Fail must run first. The comma in "return r.Fail(...),
  // fail()" guarantees that order.
  auto fail = [&]() -> Result<std::unique_ptr<AnimatorController>> { return Error{r.error}; };
  if (!j.is_object()) {
    r.Fail("controller", "not a JSON object");
    return fail();
  }
  if (j.contains("parameters")) {
    if (!j["parameters"].is_array()) return r.Fail("parameters", "must be a list"), fail();
    for (auto& p : j["parameters"]) {
      AnimParam ap;
      std::string type;
      // The || runs left to right, so ap.name is already filled when the second call builds its
      // message from it.
      if (!p.is_object() || !r.Str(p, "name", ap.name, "parameter") || !r.Str(p, "type", type, "parameter " + ap.name))
        return r.Fail("parameters", "each needs a name and a type"), fail();
      if (type == "bool") ap.type = ParamType::Bool;
      else if (type == "int") ap.type = ParamType::Int;
      else if (type == "trigger") ap.type = ParamType::Trigger;
      else return r.Fail("parameter '" + ap.name + "'", "unknown type '" + type + "'"), fail();
      // Values are stored as integers: true becomes 1, false 0, and a missing default stays 0. The
      // form is not compared with the type, so an int parameter may also say true.
      if (p.contains("default")) {
        if (p["default"].is_boolean()) ap.defaultValue = p["default"].get<bool>() ? 1 : 0;
        else if (p["default"].is_number_integer()) ap.defaultValue = p["default"].get<int>();
        else return r.Fail("parameter '" + ap.name + "'", "bad default"), fail();
      }
      c->parameters.push_back(ap);
    }
  }
  // Reads one state machine, from an entry of "layers" or from the whole document. Conditions look
  // up c->parameters, so those must be complete before this runs. On false the reason is in
  // r.error.
  auto parseLayer = [&](const Json& j, AnimLayer& layer) -> bool {
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
      return r.Fail("states", "needs a non-empty list"), false;
    for (auto& s : j["states"]) {
      AnimState st;
      if (!s.is_object() || !r.Str(s, "name", st.name, "state")) return false;
      std::string where = "state '" + st.name + "'";
      // The state is not in the list yet, so a hit is an earlier one of the same name. Unique
      // names keep the lookups for transitions unambiguous.
      if (layer.FindState(st.name) >= 0) return r.Fail(where, "defined twice"), false;
      if (!r.Num(s, "length", st.length, where)) return false;
      // Animator::StepLayer wraps a looping state by taking off its length until the time fits,
      // which would never end with a length of 0.
      if (st.length <= 0) return r.Fail(where, "length must be above 0"), false;
      if (s.contains("loop")) {
        if (!s["loop"].is_boolean()) return r.Fail(where, "\"loop\" must be true or false"), false;
        st.loop = s["loop"].get<bool>();
      }
      // A missing list reads as an empty one, here and for the sets, curves, transitions and
      // conditions below.
      for (auto& e : s.value("events", Json::array())) {
        AnimEvent ev;
        if (!e.is_object() || !r.Str(e, "method", ev.method, where + " event") || !r.Num(e, "time", ev.time, where) ||
            !r.Num(e, "arg", ev.arg, where))
          return r.Fail(where, "bad event"), false;
        st.events.push_back(ev);
      }
      for (auto& e : s.value("set", Json::array())) {
        AnimSet as;
        if (!e.is_object() || !r.Str(e, "path", as.path, where + " set") || !e.contains("active") ||
            !e["active"].is_boolean())
          return r.Fail(where, "a \"set\" entry needs a path and active true or false"), false;
        as.active = e["active"].get<bool>();
        st.sets.push_back(as);
      }
      for (auto& e : s.value("curves", Json::array())) {
        AnimCurve cv;
        std::string property;
        if (!e.is_object() || !r.Str(e, "path", cv.path, where + " curve") ||
            !r.Str(e, "property", property, where + " curve"))
          return r.Fail(where, "bad curve"), false;
        if (!CurvePropertyNamed(property, cv.property))
          return r.Fail(where, "unknown curve property '" + property + "'"), false;
        // An empty list is refused here, so the 0 that Evaluate gives without keys does not arise
        // for a loaded curve.
        if (!e.contains("keys") || !e["keys"].is_array() || e["keys"].empty())
          return r.Fail(where, "a curve needs keys"), false;
        for (auto& k : e["keys"]) {
          if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
            return r.Fail(where, "curve keys are [time, value] pairs"), false;
          cv.keys.push_back({k[0].get<float>(), k[1].get<float>()});
        }
        st.curves.push_back(cv);
      }
      layer.states.push_back(st);
    }
    std::string def;
    // Without this field the default stays 0, the first state, which exists because the list is
    // not empty.
    if (j.contains("defaultState")) {
      if (!r.Str(j, "defaultState", def, "defaultState")) return false;
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) return r.Fail("defaultState", "no state named '" + def + "'"), false;
    }
    for (auto& t : j.value("transitions", Json::array())) {
      AnimTransition tr;
      std::string from, to;
      if (!t.is_object() || !r.Str(t, "from", from, "transition") || !r.Str(t, "to", to, "transition")) return false;
      std::string where = "transition " + from + " -> " + to;
      tr.from = from == "*" ? -1 : layer.FindState(from);
      tr.to = layer.FindState(to);
      // An index of -1 means any state in tr.from but also comes from a failed lookup, so the text
      // "*" has to tell the two apart.
      if ((from != "*" && tr.from < 0) || tr.to < 0) return r.Fail(where, "names a state that is not there"), false;
      // An exitTime of null counts as none, the same as leaving it out.
      if (t.contains("exitTime") && !t["exitTime"].is_null()) {
        if (!t["exitTime"].is_number()) return r.Fail(where, "\"exitTime\" must be a number"), false;
        tr.hasExitTime = true;
        tr.exitTime = t["exitTime"].get<float>();
      }
      for (auto& cd : t.value("conditions", Json::array())) {
        AnimCondition ac;
        std::string param, mode;
        if (!cd.is_object() || !r.Str(cd, "param", param, where) || !r.Str(cd, "mode", mode, where)) return false;
        // Animators index their values with this number for every check, so an unknown name must
        // stop the load.
        ac.param = c->FindParam(param);
        if (ac.param < 0) return r.Fail(where, "no parameter named '" + param + "'"), false;
        if (mode == "if") ac.mode = CondMode::If;
        else if (mode == "ifNot") ac.mode = CondMode::IfNot;
        else if (mode == "equals") ac.mode = CondMode::Equals;
        else if (mode == "notEqual") ac.mode = CondMode::NotEqual;
        else if (mode == "greater") ac.mode = CondMode::Greater;
        else if (mode == "less") ac.mode = CondMode::Less;
        else return r.Fail(where, "unknown condition mode '" + mode + "'"), false;
        // The value stays 0 when left out, so "greater" alone means above 0. The modes "if" and
        // "ifNot" do not use it.
        if (cd.contains("value")) {
          if (!cd["value"].is_number_integer()) return r.Fail(where, "condition \"value\" must be an integer"), false;
          ac.value = cd["value"].get<int>();
        }
        tr.conditions.push_back(ac);
      }
      // With neither, the transition would be taken as soon as its turn came, since an empty
      // condition list holds.
      if (tr.conditions.empty() && !tr.hasExitTime)
        return r.Fail(where, "needs conditions or an exit time"), false;
      layer.transitions.push_back(tr);
    }
    return true;
  };
  // When "layers" is present, states and transitions at the top level are not read.
  if (j.contains("layers")) {
    if (!j["layers"].is_array() || j["layers"].empty()) return r.Fail("layers", "needs a non-empty list"), fail();
    for (auto& lj : j["layers"]) {
      AnimLayer layer;
      if (!lj.is_object()) return r.Fail("layers", "each layer is an object"), fail();
      layer.name = lj.value("name", std::string("Layer"));
      if (!parseLayer(lj, layer)) return fail();
      c->layers.push_back(std::move(layer));
    }
  } else {
    // The short form: the document itself is the only layer.
    AnimLayer layer;
    layer.name = "Base Layer";
    if (!parseLayer(j, layer)) return fail();
    c->layers.push_back(std::move(layer));
  }
  return c;
}

}  // namespace Engine
