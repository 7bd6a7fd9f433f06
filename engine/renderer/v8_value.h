// CefV8Value on JavaScriptCore. Primitives and dates live on the native side until they are
// handed to script, so they can be made without a context; objects, and the primitives the API
// has no type for, wrap a JSCValue. A primitive
// keeps the JSCValue it last became (or came from), so that handing it to script again in the
// same context costs a reference rather than a new JSCValue (and, like an object value, keeps
// that context alive while the value lives).
#pragma once

#include <jsc/jsc.h>

#include "cef_v8.h"
#include "gobject_ptr.h"

namespace engine {
namespace renderer {

class ValueImpl : public CefV8Value {
 public:
  // kObject covers everything jsc_value_is_object accepts; kOther, the primitives the API has no
  // type for (symbols, bigints): kept as their script value, they answer false to every Is*.
  enum class Kind { kUndefined, kNull, kBool, kNumber, kString, kDate, kObject, kOther };

  // Takes the reference `value` carries.
  static CefRefPtr<ValueImpl> Adopt(JSCValue* value);
  // Takes the reference `function` carries: a function whose calls reach a CefV8Handler.
  static CefRefPtr<ValueImpl> AdoptNativeFunction(JSCValue* function);
  // A new reference to a script value for this value in `context`.
  static JSCValue* ToScript(const CefRefPtr<CefV8Value>& value, JSCContext* context);

  ValueImpl(Kind kind, double number);
  // A primitive that came from script; takes the reference `script` carries. A boolean's or
  // number's value is read from it only when asked, since each read takes JavaScriptCore's lock.
  ValueImpl(JSCValue* script, Kind kind);
  // `script`, when given, is the string's own script value; its reference is taken.
  explicit ValueImpl(const CefString& string, JSCValue* script = nullptr);
  ValueImpl(JSCValue* value, CefRefPtr<CefV8Accessor> accessor);

  bool IsUndefined() override { return kind_ == Kind::kUndefined; }
  bool IsNull() override { return kind_ == Kind::kNull; }
  bool IsBool() override { return kind_ == Kind::kBool; }
  bool IsInt() override;
  bool IsUInt() override;
  bool IsDouble() override { return kind_ == Kind::kNumber; }
  bool IsDate() override;
  bool IsString() override { return kind_ == Kind::kString; }
  bool IsObject() override { return kind_ == Kind::kObject || kind_ == Kind::kDate; }
  bool IsArray() override;
  bool IsFunction() override { return native_function_ || IsScriptFunction(); }

  bool GetBoolValue() override { return kind_ == Kind::kBool && number() != 0; }
  int GetIntValue() override;
  unsigned GetUIntValue() override;
  double GetDoubleValue() override { return kind_ == Kind::kNumber ? number() : 0; }
  CefTime GetDateValue() override;
  CefString GetStringValue() override { return string_; }

  bool HasValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(int index) override;
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                cef_v8_propertyattribute_t attribute) override;
  bool SetValue(int index, CefRefPtr<CefV8Value> value) override;
  bool SetValue(const CefString& key, cef_v8_accesscontrol_t settings,
                cef_v8_propertyattribute_t attribute) override;
  int GetArrayLength() override;

  CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                   CefRefPtr<CefV8Value> object,
                                                   const CefV8ValueList& arguments) override;
  bool HasException() override { return exception_ != nullptr; }
  CefRefPtr<CefV8Exception> GetException() override { return exception_; }

 private:
  JSCValue* script() const { return script_.get(); }
  // Objects and other primitives exist only as their script value.
  bool OnlyInScript() const { return kind_ == Kind::kObject || kind_ == Kind::kOther; }
  double number();
  // A new reference to a script value for this value: a new JSCValue for a native kind.
  JSCValue* NewScriptValue(JSCContext* context);
  // Moves an exception left in the value's context onto this value; true when there was one.
  bool TakeException();
  // A value read from script, or null when the read threw (the exception is taken).
  CefRefPtr<CefV8Value> AdoptRead(JSCValue* value);
  bool IsScriptFunction();

  const Kind kind_;
  double number_ = 0;  // booleans as 0 or 1; dates as milliseconds since the epoch
  bool number_unread_ = false;  // still to be read from script_
  const CefString string_;
  // An object's value; for a primitive, its script value in the context it last reached.
  GObjectPtr<JSCValue> script_;
  const CefRefPtr<CefV8Accessor> accessor_;  // declared accessor properties go to it
  // Made by CreateFunction: known to be a function, and deaf to `this` (see CallNative).
  bool native_function_ = false;
  CefRefPtr<CefV8Exception> exception_;
  CEF_IMPLEMENT_REFCOUNTING(ValueImpl);
};

}  // namespace renderer
}  // namespace engine
