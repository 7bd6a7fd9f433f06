#include "v8_exception.h"

namespace engine {
namespace renderer {
namespace {

class ExceptionImpl : public CefV8Exception {
 public:
  explicit ExceptionImpl(JSCException* exception)
      : message_(jsc_exception_get_message(exception)),
        resource_(jsc_exception_get_source_uri(exception)),
        line_(static_cast<int>(jsc_exception_get_line_number(exception))),
        column_(static_cast<int>(jsc_exception_get_column_number(exception))) {}

  CefString GetMessage() override { return message_; }
  CefString GetScriptResourceName() override { return resource_; }
  int GetLineNumber() override { return line_; }
  int GetStartColumn() override { return column_; }

 private:
  const CefString message_;
  const CefString resource_;
  const int line_;
  const int column_;
  CEF_IMPLEMENT_REFCOUNTING(ExceptionImpl);
};

}  // namespace

CefRefPtr<CefV8Exception> CopyException(JSCException* exception) {
  return new ExceptionImpl(exception);
}

}  // namespace renderer
}  // namespace engine
