#pragma once
// The engine's log: information, warning and error lines.
//
//   Log::Info("Audio Initialized");
//   Log::Warning("Banner not ready.");
//   Log::Error("cannot open (PlayerPrefs).zu: permission denied");
//
// The levels are ordered: a sink that shows only what is at least
// LogLevel::Warning compares `level >= LogLevel::Warning`.
//
// Every line goes to each registered sink in registration order. The console
// sink is installed by the program; tests install a LogCapture. Lines may
// carry rich-text colour markup "<color=#rrggbbaa>text</color>"; sinks decide
// how to show it (the console turns it into terminal colours when asked).
// Logging is safe from any thread: sinks are called under one mutex.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"
// The level of that name ("info", "warning", "error"); nothing for any other text.
std::optional<LogLevel> LogLevelNamed(const std::string& name);

class Log {
public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(const std::string& text);
  static void Warning(const std::string& text);
  static void Error(const std::string& text);
  static void Write(LogLevel level, const std::string& text);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Removes "<color=...>" and "</color>" tags, keeping the text between them.
  static std::string StripMarkup(const std::string& text);
  // Turns colour tags into ANSI terminal colours.
  static std::string MarkupToAnsi(const std::string& text);
};

// Records every line logged while it lives. For tests and tools.
class LogCapture {
public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  std::vector<std::string> Texts() const;
  // Number of lines whose text equals `text` exactly.
  int Count(const std::string& text) const;
  // True when some line contains `part`.
  bool Contains(const std::string& part) const;
  void Clear();

private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  int sinkId_ = -1;
};

}  // namespace Engine
