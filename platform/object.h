// The root class of every framework object, with run-time class records.
#pragma once

#include <string>

namespace win {

class Archive;

// A class's run-time record: its name and its base class's record.
struct RuntimeClass {
  const char* name;
  const RuntimeClass* base;

  bool IsDerivedFrom(const RuntimeClass* other) const;
};

}  // namespace win

class CObject {
 public:
  static const win::RuntimeClass classCObject;

  virtual const win::RuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  virtual void Serialize(win::Archive& archive);
  virtual void AssertValid() const;
  virtual void Dump(std::string& out) const;

  bool IsKindOf(const win::RuntimeClass* cls) const;
};

#define WIN_RUNTIME_CLASS(name) (&name::class##name)

// Declares a class's run-time record and its GetRuntimeClass, inside the class body.
#define WIN_DECLARE_CLASS(name)               \
 public:                                      \
  static const win::RuntimeClass class##name; \
  const win::RuntimeClass* GetRuntimeClass() const override

// Defines the record of class `name` whose base is `base_name`.
#define WIN_DEFINE_CLASS(name, base_name)                                            \
  const win::RuntimeClass name::class##name = {#name, WIN_RUNTIME_CLASS(base_name)}; \
  const win::RuntimeClass* name::GetRuntimeClass() const { return &class##name; }
