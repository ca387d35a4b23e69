/*
 * Turns the command line into an Options value and writes the help text. ParseOptions compares
 * each argument with two tables, one of plain switches and one of options that keep their text,
 * and then with the numeric options and the log level, which have checks of their own. The first
 * error ends the parsing and is returned in place of the options. Nothing here touches the files
 * or folders that are named.
 */
#include "app/Options.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace App {

// Only the seed is joined in from its constant; the other defaults are typed into the text and
// have to be kept in step with Options by hand. An option added to the parser also needs its line
// here.
std::string HelpText() {
  return R"(slime - make slime: pour water and borax, stir, colour it, stretch it.

Usage: slime [options]

  --help                  show this text and exit
  --headless              run without a window (the default when no display exists)
  --frames N              stop after N frames
  --frame-duration S      seconds per frame when headless (default 0.016667)
  --autoplay              play whole games through pointer and touch input
  --games N               with --autoplay: games to play, then exit (default 1)
  --script FILE           play the input script FILE (see README)
  --trace FILE            write engine events as JSON lines to FILE ("-": standard output)
  --screenshots DIR       headless: write a PNG each time a step of the game changes
  --wav FILE              headless: write everything the game played to FILE
  --data-dir DIR          the persistent data directory (default: per user)
  --assets DIR            the asset folder (default: ../share/slime beside the program
                          when installed, else the source tree's assets/)
  --test-ads              video advertisements become ready a few seconds after start
  --seed N                seed of the engine's random numbers (default )" +
         std::to_string(kDefaultSeed) + R"()
  --no-colour             plain log lines, without terminal colours
  --fps                   draw the frame rate in the top-left corner
  --log LEVEL             the least level of the log lines shown: info, warning or error
                          (default: warning in a window, info headless)
)";
}

namespace {

// The whole text must be a number: "12x" leaves end on the x, and an empty text leaves it at the
// start. Exponents are accepted, so "1e3" reads as 1000. Ranges are left to the caller.
Engine::Result<double> Number(const std::string& flag, const std::string& text) {
  char* end = nullptr;
  double out = std::strtod(text.c_str(), &end);
  if (!end || *end || end == text.c_str()) return Engine::Error{"option " + flag + ": '" + text + "' is not a number"};
  return out;
}

// Options that only switch something on or off.
struct Switch {
  const char* flag;
  bool Options::*field;
  // What the flag stores, which lets --no-colour clear a field that starts out true.
  bool value;
};
// A new on/off option needs only a row here to be parsed.
constexpr Switch kSwitches[] = {
    {"--help", &Options::help, true},          {"-h", &Options::help, true},
    {"--headless", &Options::headless, true},  {"--autoplay", &Options::autoplay, true},
    {"--test-ads", &Options::testAds, true},   {"--no-colour", &Options::colour, false},
    {"--no-color", &Options::colour, false},     {"--fps", &Options::fps, true},
};

// Options whose value is kept as written.
struct Text {
  const char* flag;
  std::string Options::*field;
};
constexpr Text kTexts[] = {
    {"--script", &Options::script},   {"--trace", &Options::trace},     {"--screenshots", &Options::screenshots},
    {"--wav", &Options::wav},         {"--data-dir", &Options::dataDir}, {"--assets", &Options::assetDir},
};

}  // namespace

Engine::Result<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The option's value: the next argument.
    auto value = [&]() -> Engine::Result<std::string> {
      if (i + 1 >= argc) return Engine::Error{"option " + a + " needs a value"};
      // Moves the outer loop's index past the value, so it is not read as an option itself. The
      // next argument is taken whatever it looks like: "--script --fps" makes "--fps" the script's
      // name.
      return std::string(argv[++i]);
    };
    auto number = [&]() -> Engine::Result<double> {
      Engine::Result<std::string> v = value();
      if (!v) return v.error();
      return Number(a, *v);
    };
    // Takes either table's rows, as both have a flag member. The comparison is of the full text,
    // since a is a std::string.
    auto isFlag = [&](const auto& entry) { return a == entry.flag; };

    // --help only sets its field, and parsing goes on, so a bad option after it is still an error.
    // A repeated option overwrites the earlier value.
    if (auto s = std::find_if(std::begin(kSwitches), std::end(kSwitches), isFlag); s != std::end(kSwitches)) {
      o.*(s->field) = s->value;
    } else if (auto t = std::find_if(std::begin(kTexts), std::end(kTexts), isFlag); t != std::end(kTexts)) {
      Engine::Result<std::string> v = value();
      if (!v) return v.error();
      o.*(t->field) = *v;
    } else if (a == "--frames") {
      Engine::Result<double> d = number();
      if (!d) return d.error();
      // The cast drops any fraction, so 2.5 becomes 2 and no longer equals itself. Since -1 is
      // refused, running without a limit means leaving the option out.
      if (*d < 0 || *d != static_cast<long>(*d)) return Engine::Error{"option --frames: needs a whole number of 0 or more"};
      o.frames = static_cast<long>(*d);
    } else if (a == "--frame-duration") {
      Engine::Result<double> d = number();
      if (!d) return d.error();
      // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
      if (!(*d > 0 && *d <= 1)) return Engine::Error{"option --frame-duration: needs seconds above 0 and at most 1"};
      o.frameDuration = static_cast<float>(*d);
    } else if (a == "--games") {
      Engine::Result<double> d = number();
      if (!d) return d.error();
      if (*d < 1 || *d != static_cast<int>(*d)) return Engine::Error{"option --games: needs a whole number of 1 or more"};
      o.games = static_cast<int>(*d);
    } else if (a == "--log") {
      Engine::Result<std::string> v = value();
      if (!v) return v.error();
      o.log = Engine::LogLevelNamed(*v);
      // An unset level means the name was not recognised here, but in the finished options it
      // means the flag was not given.
      if (!o.log) return Engine::Error{"option --log: '" + *v + "' is not info, warning or error"};
    } else if (a == "--seed") {
      Engine::Result<double> d = number();
      if (!d) return d.error();
      o.seed = static_cast<unsigned>(*d);
    } else {
      // Also reached by a stray word without dashes and by the form "--frames=10", because flags
      // have to match exactly and values come as separate arguments.
      return Engine::Error{"unknown option '" + a + "' (see --help)"};
    }
  }
  return o;
}

}  // namespace App
