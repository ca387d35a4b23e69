#pragma once
// A class whose one object lives in its own file and is saved on quit.
//
//   class Notes final : public Serializable<Notes> {
//   public:
//     std::vector<std::string> lines;
//     static void Reflect(Engine::TypeBuilder<Notes>& t) { t.Field("lines", &Notes::lines); }
//   };
//   Engine::Types::Register<Notes>("Notes");     // its fields and its file name "(Notes)"
//   Notes::instance()->lines.push_back("hi");   // opened from DATA/(Notes).zu on first read
//   Notes::Save();                               // written now (it is also written on quit)
//
// The object is opened once per process and never replaced; see File.h for
// the file, its format and when it is written.

#include <memory>

#include "persistence/File.h"
#include "platform/base/ProcessStatics.h"

namespace Vesk {

template <class T>
class Serializable : public SerializableBase {
public:
  // The object of T, opened with File::Open<T>("") on the first read.
  static T* instance() {
    if (!_instance) {
      // A process reset (ProcessStatics.h) forgets the object, unsaved.
      Engine::ProcessStatics::ForgetOnReset(_instance);
      _instance = File::Open<T>("");
    }
    return _instance.get();
  }

  // Writes the object (opening it first if it never was).
  static void Save() { File::Save(*instance()); }

protected:
  Serializable() = default;

private:
  static inline std::shared_ptr<T> _instance;
};

}  // namespace Vesk
