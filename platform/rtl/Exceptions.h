// The exception hierarchy. Every error the program raises derives from Exception;
// EAbort is the silent one that the message loop swallows without a message box.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  void SetMessage(std::string m) { message_ = std::move(m); }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

#define PX_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  }

PX_DECLARE_EXCEPTION(EAbort, Exception);
PX_DECLARE_EXCEPTION(EOutOfMemory, Exception);
PX_DECLARE_EXCEPTION(EInOutError, Exception);
PX_DECLARE_EXCEPTION(EConvertError, Exception);
PX_DECLARE_EXCEPTION(EInvalidCast, Exception);
PX_DECLARE_EXCEPTION(EListError, Exception);
PX_DECLARE_EXCEPTION(EStringListError, EListError);
PX_DECLARE_EXCEPTION(EStreamError, Exception);
PX_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
PX_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
PX_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
PX_DECLARE_EXCEPTION(EReadError, EStreamError);
PX_DECLARE_EXCEPTION(EWriteError, EStreamError);
PX_DECLARE_EXCEPTION(EInvalidOperation, Exception);
PX_DECLARE_EXCEPTION(EInvalidPointer, Exception);
PX_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
PX_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);
PX_DECLARE_EXCEPTION(EOSError, Exception);
PX_DECLARE_EXCEPTION(EIniFileException, Exception);
PX_DECLARE_EXCEPTION(ERegistryException, Exception);
PX_DECLARE_EXCEPTION(EThread, Exception);
PX_DECLARE_EXCEPTION(EMathError, Exception);
PX_DECLARE_EXCEPTION(EZeroDivide, EMathError);
PX_DECLARE_EXCEPTION(EInvalidOp, EMathError);

// Raises the silent exception.
[[noreturn]] void Abort();

// Raises EOutOfMemory with the platform's text.
[[noreturn]] void OutOfMemoryError();

// The text of a system error number, as the platform's SysErrorMessage gives it.
std::string SysErrorMessage(int error);
