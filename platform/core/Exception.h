// The root of the system's exceptions and the class library's standard ones.
// Every exception carries its French message; `ClassName` answers the system's
// class name, used by reports ("class: message"). An exception created in one
// place and raised in another (remote calls, queued errors) is copied with
// `Clone` and raised with its own type by `Raise`.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/Format.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"

// The class name of a C++ type as the system writes it ("TErreur", "TypeListe<int>").
String ClassNameOf(const std::type_info& t);

class Exception : public std::exception {
 public:
  explicit Exception(String message) : message_(std::move(message)) { Cache(); }
  explicit Exception(const ResString& message) : Exception(LoadResString(message)) {}
  template <class A0, class... A>
  Exception(StringView fmt, const A0& a0, const A&... a) : Exception(Format(fmt, a0, a...)) {}
  template <class A0, class... A>
  Exception(const ResString& fmt, const A0& a0, const A&... a) : Exception(Format(fmt, a0, a...)) {}
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  ~Exception() override;

  const String& Message() const { return message_; }
  void SetMessage(String m) { message_ = std::move(m); Cache(); }
  String ClassName() const { return ClassNameOf(typeid(*this)); }
  const char* what() const noexcept override { return utf8_.c_str(); }

  virtual std::unique_ptr<Exception> Clone() const { return std::make_unique<Exception>(*this); }
  [[noreturn]] virtual void Raise() const { throw *this; }

 private:
  void Cache() { utf8_ = ToUtf8(message_); }
  String message_;
  std::string utf8_;
};

// Declares an exception class that only adds its name to the hierarchy.
#define NV_EXCEPTION_CLASS(Name, Base)                                                          \
  class Name : public Base {                                                                    \
   public:                                                                                      \
    using Base::Base;                                                                           \
    std::unique_ptr<Exception> Clone() const override { return std::make_unique<Name>(*this); } \
    [[noreturn]] void Raise() const override { throw *this; }                                   \
  }

// Overrides of Clone and Raise for an exception class with state of its own.
#define NV_EXCEPTION_METHODS(Name)                                                              \
  std::unique_ptr<Exception> Clone() const override { return std::make_unique<Name>(*this); } \
  [[noreturn]] void Raise() const override { throw *this; }

// The class library's standard exceptions that the system raises or catches.
NV_EXCEPTION_CLASS(EAbort, Exception);  // a user's interruption: callers ignore it
NV_EXCEPTION_CLASS(EConvertError, Exception);
NV_EXCEPTION_CLASS(EListError, Exception);
NV_EXCEPTION_CLASS(EArgumentException, Exception);
NV_EXCEPTION_CLASS(EArgumentOutOfRangeException, EArgumentException);
NV_EXCEPTION_CLASS(EInvalidOperation, Exception);
NV_EXCEPTION_CLASS(EInvalidPointer, Exception);
NV_EXCEPTION_CLASS(EInvalidCast, Exception);
NV_EXCEPTION_CLASS(EIntfCastError, Exception);  // an interface an object does not support
NV_EXCEPTION_CLASS(ENotSupportedException, Exception);
NV_EXCEPTION_CLASS(EOutOfMemory, Exception);
NV_EXCEPTION_CLASS(EStreamError, Exception);
NV_EXCEPTION_CLASS(EReadError, EStreamError);
NV_EXCEPTION_CLASS(EWriteError, EStreamError);
NV_EXCEPTION_CLASS(EFOpenError, EStreamError);
NV_EXCEPTION_CLASS(EFCreateError, EStreamError);
NV_EXCEPTION_CLASS(EExternal, Exception);
NV_EXCEPTION_CLASS(EIntError, EExternal);
NV_EXCEPTION_CLASS(ERangeError, EIntError);
NV_EXCEPTION_CLASS(EIntOverflow, EIntError);
NV_EXCEPTION_CLASS(EDivByZero, EIntError);

// A system call's failure, with the Windows-style error code.
class EOSError : public Exception {
 public:
  EOSError(String message, uint32_t code) : Exception(std::move(message)), ErrorCode(code) {}
  uint32_t ErrorCode;
  NV_EXCEPTION_METHODS(EOSError)
};

// The class library's range-check text, used by containers on an index out of range.
NV_RESOURCESTRING(SRangeError, u"Erreur de vérification d'étendue");
// The class library's text for an interface an object does not support.
NV_RESOURCESTRING(SIntfCastError, u"Interface non supportée");
// The class library's text for a duplicate key in a dictionary or a sorted list.
NV_RESOURCESTRING(SGenericDuplicateItem, u"Doublons non autorisés");
// "Abandon" without a message, as the class library's Abort.
[[noreturn]] void Abort();
