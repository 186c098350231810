// The root class and run-time class records.
#include "platform/object.h"

#include <cstdio>

namespace win {

// Answers class questions at run time by walking linked static records from a class up to its
// root. A class counts as derived from itself, and a null record matches nothing.
bool RuntimeClass::IsDerivedFrom(const RuntimeClass* other) const {
  for (const RuntimeClass* cls = this; cls != nullptr; cls = cls->base)
    if (cls == other) return true;
  return false;
}

}  // namespace win

// The null base ends every walk that reaches the root.
const win::RuntimeClass CObject::classCObject = {"CObject", nullptr};

const win::RuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(win::Archive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(std::string& out) const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  // Appends to the text; the virtual call supplies the derived class's name.
  out += std::string("a ") + GetRuntimeClass()->name + " at " + address + "\n";
}

bool CObject::IsKindOf(const win::RuntimeClass* cls) const {
  return GetRuntimeClass()->IsDerivedFrom(cls);
}
