#pragma once

#include <QString>

#include <exception>
#include <string>

// The class library's exception family. Message() is what the standard
// exception box shows; ClassName() is the class's own name, which some
// messages ("Cannot assign a %s to a %s") quote.
class Exception : public std::exception {
public:
  explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
  ~Exception() override = default;

  const QString& Message() const { return FMessage; }
  void SetMessage(const QString& message)
  {
    FMessage = message;
    FUtf8 = message.toStdString();
  }
  const char* what() const noexcept override { return FUtf8.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }

private:
  QString FMessage;
  std::string FUtf8;
};

#define VELTO_DECLARE_EXCEPTION(Name, Base)                        \
  class Name : public Base {                                       \
  public:                                                          \
    using Base::Base;                                              \
    const char* ClassName() const override { return #Name; }       \
  };

VELTO_DECLARE_EXCEPTION(EAbort, Exception)
VELTO_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
VELTO_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
VELTO_DECLARE_EXCEPTION(EConvertError, Exception)
VELTO_DECLARE_EXCEPTION(EStreamError, Exception)
VELTO_DECLARE_EXCEPTION(EFCreateError, EStreamError)
VELTO_DECLARE_EXCEPTION(EFOpenError, EStreamError)
VELTO_DECLARE_EXCEPTION(EReadError, EStreamError)
VELTO_DECLARE_EXCEPTION(EWriteError, EStreamError)
VELTO_DECLARE_EXCEPTION(EOutOfResources, Exception)
VELTO_DECLARE_EXCEPTION(EOutOfMemory, Exception)
VELTO_DECLARE_EXCEPTION(EListError, Exception)
VELTO_DECLARE_EXCEPTION(EAbstractError, Exception)

// Raises EAbort, the silent exception: handlers stop without a message box.
[[noreturn]] inline void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }
