#pragma once
// The file a saved object belongs to.
//
//   class Notes : public Serializable<Notes> { ... };   // see Serializable.h
//   notes->path();                                      // its file's full path, "" before it is opened
//
// SerializableBase keeps the path out of the object's fields, so it is never
// written into the file. (C++ cannot give a class template and a plain class
// one name: the plain base of Serializable<T> is SerializableBase.)

#include <string>

namespace Vesk {

class ISerializable {
public:
  virtual ~ISerializable() = default;
  // The full path of the object's file.
  virtual const std::string& path() const = 0;
  virtual void SetPath(const std::string& value) = 0;
};

class SerializableBase : public ISerializable {
public:
  const std::string& path() const override { return path_; }
  void SetPath(const std::string& value) override { path_ = value; }

protected:
  SerializableBase() = default;

private:
  std::string path_;
};

}  // namespace Vesk
