// The root object, persistent objects and the plain notify event.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/Exceptions.h"

class TObject {
 public:
  virtual ~TObject() = default;
  // The class's own name, as the platform reports it in messages.
  std::string ClassName() const;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

class TPersistent : public TObject {
 public:
  // Copies source into this object; raises EConvertError when neither side knows how.
  virtual void Assign(const TPersistent* source);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
};

// The platform's checked cast: nullptr stays nullptr; an object of another
// class raises EInvalidCast "Invalid class typecast".
template <class T, class U>
T* CheckedCast(U* object) {
  if (!object) return nullptr;
  if (T* cast = dynamic_cast<T*>(object)) return cast;
  throw EInvalidCast("Invalid class typecast");
}
