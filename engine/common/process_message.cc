/*
 * A process message keeps the name it was created with and one argument list, made empty at
 * creation.
 */
#include "cef_process_message.h"

namespace {

class ProcessMessage : public CefProcessMessage {
 public:
  explicit ProcessMessage(const CefString& name)
      : name_(name), arguments_(CefListValue::Create()) {}

  CefString GetName() override { return name_; }
  // Hands out the same list on each call, so callers fill the arguments in place.
  CefRefPtr<CefListValue> GetArgumentList() override { return arguments_; }

 private:
  const CefString name_;
  const CefRefPtr<CefListValue> arguments_;
  CEF_IMPLEMENT_REFCOUNTING(ProcessMessage);
};

}  // namespace

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new ProcessMessage(name);
}
