// Page script values and contexts (JavaScriptCore underneath; the names are the API's).
// Everything here is used on the renderer's main thread only.
#pragma once

#include <vector>

#include "cef_base.h"
#include "cef_string.h"
#include "cef_time.h"

class CefBrowser;
class CefFrame;
class CefV8Exception;
class CefV8Handler;
class CefV8Accessor;
class CefV8Value;

using CefV8ValueList = std::vector<CefRefPtr<CefV8Value>>;

enum cef_v8_propertyattribute_t {
  V8_PROPERTY_ATTRIBUTE_NONE = 0,
  V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
  V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
  V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2,
};

enum cef_v8_accesscontrol_t {
  V8_ACCESS_CONTROL_DEFAULT = 0,
  V8_ACCESS_CONTROL_ALL_CAN_READ = 1,
  V8_ACCESS_CONTROL_ALL_CAN_WRITE = 1 << 1,
  V8_ACCESS_CONTROL_PROHIBITS_OVERWRITING = 1 << 2,
};

// The script context of one frame's document. It is released (IsValid turns false) when the
// frame navigates or goes away.
class CefV8Context : public virtual CefBase {
 public:
  // The innermost entered context (Enter) or context running a native call, else the one
  // whose script is running now; null outside all of them.
  static CefRefPtr<CefV8Context> GetCurrentContext();

  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
  // Makes this the context in which values are created until the matching Exit.
  virtual bool Enter() = 0;
  // False when this is not the innermost entered context.
  virtual bool Exit() = 0;
  // Runs `code` in this context: true with the completion value in `retval`, or false with
  // what was thrown in `exception`.
  virtual bool Eval(const CefString& code, CefRefPtr<CefV8Value>& retval,
                    CefRefPtr<CefV8Exception>& exception) = 0;
};

// A native function's body. Return true when handled; set `exception` to throw that text into
// the caller. `object` is the receiver: the context's global object (JavaScriptCore's native
// functions do not receive `this`). Once the function's context is released the handler is no
// longer called: script that still holds the function gets the exception "Context released".
class CefV8Handler : public virtual CefBase {
 public:
  virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object,
                       const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                       CefString& exception) = 0;
};

// Native get and set of an object's accessor properties. `object` is null once the object has
// been collected. Like a handler, not called once the object's context is released.
class CefV8Accessor : public virtual CefBase {
 public:
  virtual bool Get(const CefString& name, const CefRefPtr<CefV8Value> object,
                   CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
  virtual bool Set(const CefString& name, const CefRefPtr<CefV8Value> object,
                   const CefRefPtr<CefV8Value> value, CefString& exception) = 0;
};

class CefV8Exception : public virtual CefBase {
 public:
  virtual CefString GetMessage() = 0;
};

// A stack trace; this engine captures none, the type exists for the exception callback.
class CefV8StackTrace : public virtual CefBase {};

// A script value. Undefined, null, booleans, numbers, strings and dates can be made anywhere;
// objects, arrays and functions need a context (entered or running) and are null without one,
// with a line on standard error.
class CefV8Value : public virtual CefBase {
 public:
  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateNull();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int value);
  static CefRefPtr<CefV8Value> CreateUInt(unsigned value);
  static CefRefPtr<CefV8Value> CreateDouble(double value);
  static CefRefPtr<CefV8Value> CreateDate(const CefTime& date);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  // `accessor` answers the accessor properties declared with SetValue(key, settings, attribute).
  static CefRefPtr<CefV8Value> CreateObject(CefRefPtr<CefV8Accessor> accessor);
  static CefRefPtr<CefV8Value> CreateArray(int length);
  static CefRefPtr<CefV8Value> CreateFunction(const CefString& name,
                                              CefRefPtr<CefV8Handler> handler);

  virtual bool IsUndefined() = 0;
  virtual bool IsNull() = 0;
  virtual bool IsBool() = 0;
  // A number that is integral and fits the type; every number IsDouble.
  virtual bool IsInt() = 0;
  virtual bool IsUInt() = 0;
  virtual bool IsDouble() = 0;
  virtual bool IsDate() = 0;
  virtual bool IsString() = 0;
  virtual bool IsObject() = 0;
  virtual bool IsArray() = 0;
  virtual bool IsFunction() = 0;

  virtual bool GetBoolValue() = 0;
  virtual int GetIntValue() = 0;
  virtual unsigned GetUIntValue() = 0;
  virtual double GetDoubleValue() = 0;
  virtual CefTime GetDateValue() = 0;
  virtual CefString GetStringValue() = 0;

  // Objects and arrays. A key that the object has counts whatever its value. A read or write
  // that throws (a getter, setter or proxy trap) answers false or null and leaves the exception
  // on this value.
  virtual bool HasValue(const CefString& key) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(int index) = 0;
  virtual bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                        cef_v8_propertyattribute_t attribute) = 0;
  virtual bool SetValue(int index, CefRefPtr<CefV8Value> value) = 0;
  // Declares an accessor property answered by the object's accessor (see CreateObject).
  virtual bool SetValue(const CefString& key, cef_v8_accesscontrol_t settings,
                        cef_v8_propertyattribute_t attribute) = 0;
  virtual int GetArrayLength() = 0;

  // Functions. A call that throws returns null and leaves the exception on this value.
  virtual CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object,
                                                const CefV8ValueList& arguments) = 0;
  virtual CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                           CefRefPtr<CefV8Value> object,
                                                           const CefV8ValueList& arguments) = 0;
  // Whether the last call, read or write through this value threw, and what.
  virtual bool HasException() = 0;
  virtual CefRefPtr<CefV8Exception> GetException() = 0;
};
