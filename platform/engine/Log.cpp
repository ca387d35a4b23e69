/*
 * Passes each log line to the registered sinks and strips or converts colour markup. Log's
 * functions share one sink list, and a single mutex guards both the list and the calls into it.
 * LogCapture is itself a sink: it registers in its constructor, collects lines under its own mutex
 * and unregisters in its destructor.
 */
#include "platform/engine/Log.h"

#include <cctype>
#include <cstdlib>

#include "platform/base/ProcessStatics.h"

namespace Engine {
namespace {

struct SinkEntry {
  int id;
  Log::Sink sink;
};

// A function-local static is built on first use, so logging already works while other static
// objects are being initialised.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

std::vector<SinkEntry>& Sinks() {
  static std::vector<SinkEntry> sinks;
  // The static's initialiser runs once, so the reset hook is registered a single time. The hook
  // takes SinkMutex itself and must not run on a thread that already holds it.
  static const bool forgettable = ProcessStatics::OnReset([] {
    std::lock_guard lock(SinkMutex());
    sinks.clear();
  });
  (void)forgettable;
  return sinks;
}

// Ids keep counting when a reset clears the sinks, so an old id cannot remove a newer sink.
int& NextId() {
  static int id = 1;
  return id;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

// The match is exact, including case: "Warning" gives nothing.
std::optional<LogLevel> LogLevelNamed(const std::string& name) {
  for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error})
    if (name == LogLevelName(level)) return level;
  return std::nullopt;
}

void Log::Info(const std::string& text) { Write(LogLevel::Info, text); }
void Log::Warning(const std::string& text) { Write(LogLevel::Warning, text); }
void Log::Error(const std::string& text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, const std::string& text) {
  // The lock is held while the sinks run and is not recursive, so a sink must not log, add or
  // remove sinks itself. A slow sink holds up other logging threads.
  std::lock_guard lock(SinkMutex());
  for (auto& entry : Sinks()) entry.sink(level, text);
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  int id = NextId()++;
  Sinks().push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(SinkMutex());
  auto& sinks = Sinks();
  // An unknown id matches no entry and changes nothing.
  std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

// A plain scan rather than std::regex: the same tags ("<color=#" letters and
// digits ">", and "</color>"), without <regex>, whose code GCC 12 warns about
// under the sanitizers.
std::string Log::StripMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // compare stops at the end of the text, so a tag cut short there simply does not match.
    if (text.compare(i, 8, "<color=#") == 0) {
      size_t j = i + 8;
      while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
      // Without a closing ">" right after the letters and digits, the text is no tag and is kept:
      // "<color=#ff 00>" stays as it is.
      if (j < text.size() && text[j] == '>') {
        i = j + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      i += 8;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string Log::MarkupToAnsi(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 8, "<color=#") == 0) {
      // Looser than StripMarkup: whatever stands before the next ">" is taken as the colour.
      size_t end = text.find('>', i);
      if (end != std::string::npos) {
        std::string hex = text.substr(i + 8, end - i - 8);
        // Fewer than six characters leave the colour white. "ff8000ff" gives 255, 128, 0; the
        // alpha digits are not used.
        unsigned r = 255, g = 255, b = 255;
        if (hex.size() >= 6) {
          // strtoul, not stoul: a tag that is not hex gives 0 instead of throwing.
          r = static_cast<unsigned>(std::strtoul(hex.substr(0, 2).c_str(), nullptr, 16));
          g = static_cast<unsigned>(std::strtoul(hex.substr(2, 2).c_str(), nullptr, 16));
          b = static_cast<unsigned>(std::strtoul(hex.substr(4, 2).c_str(), nullptr, 16));
        }
        // Pure blue is unreadable on dark terminals: lighten it a little.
        if (r == 0 && g == 0 && b == 255) { r = 80; g = 140; }
        out += "\x1b[38;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m";
        i = end + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      // Resets the terminal style altogether, so closing an inner tag does not bring back an outer
      // colour.
      out += "\x1b[0m";
      i += 8;
      continue;
    }
    out += text[i++];
  }
  return out;
}

LogCapture::LogCapture() {
  // The sink captures this, so the object must stay at one address; hence the deleted copy
  // operations.
  sinkId_ = Log::AddSink([this](LogLevel level, const std::string& text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, text});
  });
}

// RemoveSink waits for the sink mutex, so a write in progress finishes first and no call can reach
// the members once they are destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  // Returns a copy, so the caller can read it unlocked while other threads go on logging.
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

int LogCapture::Count(const std::string& text) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_) n += (l.text == text);
  return n;
}

bool LogCapture::Contains(const std::string& part) const {
  std::lock_guard lock(mutex_);
  for (auto& l : lines_)
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace Engine
