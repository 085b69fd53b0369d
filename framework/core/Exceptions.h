/*
 * RuntimeException keeps the message, an error number and a UTF-8 copy of the message, so what()
 * can hand out a pointer that lives as long as the exception. The macro declares each framework
 * exception as a subclass that inherits the constructors and reports its own name from
 * ClassName(). The Checked overloads turn a null raw pointer, shared_ptr or QPointer into a
 * NilObjectException and otherwise return a reference to the object.
 */
#pragma once
// The framework's exception classes. Everything is caught by class; Message() is what the user sees.

#include <QPointer>
#include <QString>
#include <exception>
#include <memory>

namespace fw {

class RuntimeException : public std::exception {
 public:
  RuntimeException() = default;
  explicit RuntimeException(QString message, qint64 errorNumber = 0)
      : message_(std::move(message)), errorNumber_(errorNumber), utf8_(message_.toUtf8()) {}
  ~RuntimeException() override = default;

  const QString& Message() const { return message_; }
  void SetMessage(const QString& m) {
    message_ = m;
    // Refreshes the UTF-8 copy too, so what() and Message() never disagree.
    utf8_ = m.toUtf8();
  }
  qint64 ErrorNumber() const { return errorNumber_; }
  void SetErrorNumber(qint64 n) { errorNumber_ = n; }
  // The class name as the unhandled-exception handler shows it.
  virtual QString ClassName() const { return QStringLiteral("RuntimeException"); }
  // The pointer stays valid until the next SetMessage or the exception's destruction.
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  qint64 errorNumber_ = 0;
  QByteArray utf8_;
};

// #Name turns the class name into the text ClassName() returns, e.g. "IOException".
#define FW_DECLARE_EXCEPTION(Name)                                       \
  class Name : public RuntimeException {                                 \
   public:                                                               \
    using RuntimeException::RuntimeException;                            \
    QString ClassName() const override { return QStringLiteral(#Name); } \
  };

FW_DECLARE_EXCEPTION(DatabaseException)
FW_DECLARE_EXCEPTION(IOException)
FW_DECLARE_EXCEPTION(NilObjectException)
FW_DECLARE_EXCEPTION(OutOfBoundsException)
FW_DECLARE_EXCEPTION(ExcelWriterException)
FW_DECLARE_EXCEPTION(UnsupportedOperationException)

#undef FW_DECLARE_EXCEPTION

// Checked access: the framework's nil-object error instead of dereferencing a null.
template <typename T>
T& Checked(T* p, const char* what = nullptr) {
  // With what = "The window" the message is "The window is Nil".
  if (!p)
    throw NilObjectException(what ? QString::fromUtf8(what) + QStringLiteral(" is Nil")
                                  : QStringLiteral("An object is Nil"));
  return *p;
}
template <typename T>
T& Checked(const std::shared_ptr<T>& p, const char* what = nullptr) {
  return Checked(p.get(), what);
}
template <typename T>
T& Checked(const QPointer<T>& p, const char* what = nullptr) {
  return Checked(p.data(), what);
}

}  // namespace fw
