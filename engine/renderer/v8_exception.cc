/*
 * Wraps a JSCException as a CefV8Exception that holds only its message. The message is copied at
 * construction, so the exception need not outlive the wrapper.
 */
#include "v8_exception.h"

namespace engine {
namespace renderer {
namespace {

class ExceptionImpl : public CefV8Exception {
 public:
  explicit ExceptionImpl(JSCException* exception)
      : message_(jsc_exception_get_message(exception)) {}

  CefString GetMessage() override { return message_; }

 private:
  const CefString message_;
  CEF_IMPLEMENT_REFCOUNTING(ExceptionImpl);
};

}  // namespace

CefRefPtr<CefV8Exception> CopyException(JSCException* exception) {
  return new ExceptionImpl(exception);
}

}  // namespace renderer
}  // namespace engine
