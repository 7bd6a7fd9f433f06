/*
 * Implements CefV8Value on JavaScriptCore. A ValueImpl either holds a primitive natively, as the
 * Create functions make it with no context, or wraps a JSCValue whose number is read lazily.
 * ToScript turns either form into a JSCValue for a given context and caches it, except for dates.
 * Native functions and accessors hand heap data to JavaScriptCore holding their handler and a weak
 * context. Each call first checks that this context is still registered and marks it running, then
 * returns the handler's result or exception through Answer. Reads, writes and calls on wrapped
 * objects move any pending exception into exception_.
 */
#include "v8_value.h"

#include <cmath>
#include <limits>
#include <vector>

#include "gobject_weak_ptr.h"
#include "log.h"
#include "script_string.h"
#include "v8_context.h"
#include "v8_exception.h"

namespace engine {
namespace renderer {
namespace {

using Kind = ValueImpl::Kind;

// What script gets from a native function or accessor whose context was released.
constexpr char kContextReleased[] = "Context released";

// A native function's or accessor's context, held weakly: a strong reference would close a
// cycle (context, global object, function, this data) that no release of a frame could break.
using WeakContext = GObjectWeakPtr<JSCContext>;

// What a native function carries into JavaScriptCore.
struct FunctionData {
  FunctionData(CefRefPtr<CefV8Handler> handler, const CefString& name, JSCContext* context)
      : handler(std::move(handler)), name(name), context(context) {}

  CefRefPtr<CefV8Handler> handler;
  CefString name;
  // Weak, as explained above; it records the context that was current when CreateFunction ran.
  WeakContext context;
};

// What an accessor property carries.
struct AccessorData {
  AccessorData(CefRefPtr<CefV8Accessor> accessor, const CefString& name, JSCValue* object)
      : accessor(std::move(accessor)),
        name(name),
        object(jsc_weak_value_new(object)),
        wrapper(object),
        context(jsc_value_get_context(object)) {}

  CefRefPtr<CefV8Accessor> accessor;
  CefString name;
  // Weak, so the property's own data does not keep the object it sits on alive.
  GObjectPtr<JSCWeakValue> object;
  // The declaring value's own JSCValue: while anyone keeps it, the object is at hand without
  // asking JavaScriptCore, whose weak value lookup takes its lock.
  GObjectWeakPtr<JSCValue> wrapper;
  WeakContext context;
};

// The context a call from script belongs to while it is registered. Once it was released (the
// frame navigated or went), the call throws kContextReleased instead and gets null: nothing of
// the released context is touched.
CefRefPtr<ContextImpl> LiveContextOrThrow(WeakContext& made_in) {
  // script is null once the JSCContext object itself has been finalized.
  GObjectPtr<JSCContext> script = made_in.Get();
  CefRefPtr<ContextImpl> context = script ? ContextImpl::Find(script.get()) : nullptr;
  if (context) return context;
  // When the context object is gone, JavaScriptCore runs the call in a new one for the same
  // global object, and that one is current.
  JSCContext* caller = script ? script.get() : jsc_context_get_current();
  if (caller) jsc_context_throw(caller, kContextReleased);
  return nullptr;
}

// The `in` operator. jsc_value_object_has_property reports no exception: a proxy trap that throws
// leaves it pending, to surface in whatever call comes next.
constexpr char kHas[] = "(function (object, key) { return key in object; })";

// Rejects NaN and the infinities: 2.0 passes, while 2.5, NaN and Infinity do not.
bool IsIntegral(double number) { return std::isfinite(number) && std::trunc(number) == number; }

JSCContext* ContextFor(const char* operation) {
  JSCContext* context = ContextImpl::CurrentScriptContext();
  // The Create functions that need a context return null here rather than guess one.
  if (!context) Log("CefV8Value::%s: no entered or running context; no value made", operation);
  return context;
}

// Property flags of the API's attribute bits. Accessor properties have no writable flag.
JSCValuePropertyFlags Flags(cef_v8_propertyattribute_t attribute, bool accessor) {
  // Example: DONTENUM alone on a data property gives CONFIGURABLE | WRITABLE, and READONLY |
  // DONTDELETE gives ENUMERABLE only.
  int flags = 0;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE)) flags |= JSC_VALUE_PROPERTY_CONFIGURABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM)) flags |= JSC_VALUE_PROPERTY_ENUMERABLE;
  if (!accessor && !(attribute & V8_PROPERTY_ATTRIBUTE_READONLY)) {
    flags |= JSC_VALUE_PROPERTY_WRITABLE;
  }
  return static_cast<JSCValuePropertyFlags>(flags);
}

// What script receives from a handler or accessor call: its exception thrown, else its result,
// else undefined.
JSCValue* Answer(JSCContext* context, bool handled, CefRefPtr<CefV8Value> result,
                 const CefString& exception) {
  // An unhandled call ignores both result and exception and yields undefined. When both are set,
  // the exception wins over the result.
  if (handled && !exception.empty()) {
    ThrowText(context, exception);
    // The Error is already pending in the context, so script never sees this undefined.
    return jsc_value_new_undefined(context);
  }
  if (handled && result) return ValueImpl::ToScript(result, context);
  return jsc_value_new_undefined(context);
}

JSCValue* CallNative(GPtrArray* arguments, FunctionData* data) {
  CefRefPtr<ContextImpl> live = LiveContextOrThrow(data->context);
  // LiveContextOrThrow has already thrown into the caller, so nothing else of the call runs.
  if (!live) return nullptr;
  // Keeps the context on the stack while the handler runs, so the values it creates belong to this
  // context.
  ScopedRunningContext running(live);
  JSCContext* context = live->script();
  CefV8ValueList list;
  list.reserve(arguments->len);
  for (guint i = 0; i < arguments->len; ++i) {
    // Each argument gets its own reference, which Adopt takes over; the array keeps its own.
    list.push_back(ValueImpl::Adopt(
        static_cast<JSCValue*>(g_object_ref(g_ptr_array_index(arguments, i)))));
  }
  // The handler's receiver is always the global object, whatever `this` the script used.
  CefRefPtr<CefV8Value> receiver = new ValueImpl(jsc_context_get_global_object(context), nullptr);
  CefRefPtr<CefV8Value> result;
  CefString exception;
  const bool handled = data->handler->Execute(data->name, receiver, list, result, exception);
  return Answer(context, handled, result, exception);
}

void DestroyFunctionData(gpointer data) { delete static_cast<FunctionData*>(data); }

CefRefPtr<CefV8Value> AccessedObject(AccessorData* data) {
  // Tries the wrapper first; release hands the reference from Get to the new ValueImpl. Otherwise
  // it falls back to the weak value, and to null when the object is gone.
  JSCValue* object = data->wrapper.Get().release();
  if (!object) object = jsc_weak_value_get_value(data->object.get());
  return object ? new ValueImpl(object, nullptr) : nullptr;
}

JSCValue* AccessorGet(AccessorData* data) {
  CefRefPtr<ContextImpl> live = LiveContextOrThrow(data->context);
  if (!live) return nullptr;
  ScopedRunningContext running(live);
  CefRefPtr<CefV8Value> result;
  CefString exception;
  const bool handled = data->accessor->Get(data->name, AccessedObject(data), result, exception);
  return Answer(live->script(), handled, result, exception);
}

void AccessorSet(JSCValue* value, AccessorData* data) {
  CefRefPtr<ContextImpl> live = LiveContextOrThrow(data->context);
  if (!live) return;
  ScopedRunningContext running(live);
  CefString exception;
  const bool handled = data->accessor->Set(
      data->name, AccessedObject(data),
      ValueImpl::Adopt(static_cast<JSCValue*>(g_object_ref(value))), exception);
  // A setter returns nothing, so only the exception reaches script.
  if (handled && !exception.empty()) ThrowText(live->script(), exception);
}

void DestroyAccessorData(gpointer data) { delete static_cast<AccessorData*>(data); }

}  // namespace

CefRefPtr<ValueImpl> ValueImpl::Adopt(JSCValue* value) {
  // A null JSCValue is treated as undefined, with no script value kept.
  if (!value) return new ValueImpl(Kind::kUndefined, 0);
  if (jsc_value_is_undefined(value)) return new ValueImpl(value, Kind::kUndefined);
  if (jsc_value_is_null(value)) return new ValueImpl(value, Kind::kNull);
  if (jsc_value_is_boolean(value)) return new ValueImpl(value, Kind::kBool);
  if (jsc_value_is_number(value)) return new ValueImpl(value, Kind::kNumber);
  // A string is converted to a CefString at once. Other primitives keep their JSCValue and read
  // their number on demand.
  if (jsc_value_is_string(value)) return new ValueImpl(StringFromScript(value), value);
  // Every object takes the object kind, including arrays, functions and Date objects.
  if (jsc_value_is_object(value)) return new ValueImpl(value, nullptr);
  return new ValueImpl(value, Kind::kOther);
}

CefRefPtr<ValueImpl> ValueImpl::AdoptNativeFunction(JSCValue* function) {
  CefRefPtr<ValueImpl> value(new ValueImpl(function, nullptr));
  value->native_function_ = true;
  return value;
}

JSCValue* ValueImpl::ToScript(const CefRefPtr<CefV8Value>& value, JSCContext* context) {
  auto* impl = static_cast<ValueImpl*>(value.get());
  if (!impl) return jsc_value_new_undefined(context);
  // A date becomes a new Date object each time: a kept one would be a single object shared by
  // every place the value went.
  if (impl->kind_ == Kind::kDate) return impl->NewScriptValue(context);
  // Unless OnlyInScript holds, a value with no JSCValue yet, or with one from another context,
  // gets a new one made from its native form, and that one is cached.
  if (!impl->OnlyInScript() &&
      (!impl->script() || jsc_value_get_context(impl->script()) != context)) {
    impl->script_.reset(impl->NewScriptValue(context));
  }
  // Returns a new reference; the cache keeps its own.
  return static_cast<JSCValue*>(g_object_ref(impl->script()));
}

JSCValue* ValueImpl::NewScriptValue(JSCContext* context) {
  switch (kind_) {
    case Kind::kUndefined:
      return jsc_value_new_undefined(context);
    case Kind::kNull:
      return jsc_value_new_null(context);
    case Kind::kBool:
      // A bool stores 1 or 0 in number_, so any nonzero value means true.
      return jsc_value_new_boolean(context, number() != 0);
    case Kind::kNumber:
      return jsc_value_new_number(context, number());
    case Kind::kString:
      return StringToScript(context, string_);
    case Kind::kDate: {
      GObjectPtr<JSCValue> constructor(jsc_context_get_value(context, "Date"));
      // number_ holds milliseconds, as Date expects; CreateDate multiplies seconds by 1000.
      return jsc_value_constructor_call(constructor.get(), G_TYPE_DOUBLE, number_, G_TYPE_NONE);
    }
    case Kind::kObject:
    case Kind::kOther:
      break;
  }
  // Objects have no native form, so their own JSCValue is returned with a new reference.
  return static_cast<JSCValue*>(g_object_ref(script()));
}

ValueImpl::ValueImpl(Kind kind, double number) : kind_(kind), number_(number) {}

ValueImpl::ValueImpl(JSCValue* script, Kind kind)
    : kind_(kind),
      number_unread_(kind == Kind::kBool || kind == Kind::kNumber),
      script_(script) {}

ValueImpl::ValueImpl(const CefString& string, JSCValue* script)
    : kind_(Kind::kString), string_(string), script_(script) {}

ValueImpl::ValueImpl(JSCValue* value, CefRefPtr<CefV8Accessor> accessor)
    : kind_(Kind::kObject), script_(value), accessor_(std::move(accessor)) {}

double ValueImpl::number() {
  if (number_unread_) {
    // A bool reads as 1.0 or 0.0, which matches what CreateBool stores.
    number_ = kind_ == Kind::kBool ? jsc_value_to_boolean(script()) : jsc_value_to_double(script());
    number_unread_ = false;
  }
  return number_;
}

bool ValueImpl::IsInt() {
  if (kind_ != Kind::kNumber) return false;
  const double value = number();
  // Example: 3e9 is integral but above INT_MAX, so IsInt is false while IsUInt is true; -1 is the
  // reverse.
  return IsIntegral(value) && value >= std::numeric_limits<int>::min() &&
         value <= std::numeric_limits<int>::max();
}

bool ValueImpl::IsUInt() {
  if (kind_ != Kind::kNumber) return false;
  const double value = number();
  return IsIntegral(value) && value >= 0 && value <= std::numeric_limits<unsigned>::max();
}

bool ValueImpl::IsDate() {
  // A wrapped script object that is an instance of the global Date counts as a date too.
  return kind_ == Kind::kDate ||
         (kind_ == Kind::kObject && jsc_value_object_is_instance_of(script(), "Date"));
}

bool ValueImpl::IsArray() { return kind_ == Kind::kObject && jsc_value_is_array(script()); }

bool ValueImpl::IsScriptFunction() {
  return kind_ == Kind::kObject && jsc_value_is_function(script());
}

int ValueImpl::GetIntValue() { return IsInt() ? static_cast<int>(number()) : 0; }

unsigned ValueImpl::GetUIntValue() { return IsUInt() ? static_cast<unsigned>(number()) : 0; }

CefTime ValueImpl::GetDateValue() {
  CefTime time;
  if (kind_ == Kind::kDate) {
    // Native dates hold milliseconds, which are converted to seconds for CefTime. A value that is
    // not a date leaves the time default-initialized.
    cef_time_from_doublet(number_ / 1000.0, &time);
  } else if (IsDate()) {
    GObjectPtr<JSCValue> ms(jsc_value_object_invoke_method(script(), "getTime", G_TYPE_NONE));
    cef_time_from_doublet(jsc_value_to_double(ms.get()) / 1000.0, &time);
  }
  return time;
}

// Replaces exception_ every time, so a call that succeeds clears the previous exception.
bool ValueImpl::TakeException() {
  JSCContext* context = jsc_value_get_context(script());
  JSCException* thrown = jsc_context_get_exception(context);
  exception_ = thrown ? CopyException(thrown) : nullptr;
  if (thrown) jsc_context_clear_exception(context);
  return thrown != nullptr;
}

CefRefPtr<CefV8Value> ValueImpl::AdoptRead(JSCValue* value) {
  // When the read threw, the value JavaScriptCore returned is discarded and the result is null.
  if (TakeException()) {
    if (value) g_object_unref(value);
    return nullptr;
  }
  return Adopt(value);
}

bool ValueImpl::HasValue(const CefString& key) {
  if (kind_ != Kind::kObject) return false;
  JSCContext* context = jsc_value_get_context(script());
  // Compiled once per registered context through EngineFunction.
  GObjectPtr<JSCValue> has(ContextImpl::EngineFunction(context, kHas));
  if (!has) {
    // The compile failure goes into exception_ like any other thrown error.
    TakeException();
    return false;
  }
  GObjectPtr<JSCValue> name(StringToScript(context, key));
  GObjectPtr<JSCValue> result(jsc_value_function_call(has.get(), JSC_TYPE_VALUE, script(),
                                                      JSC_TYPE_VALUE, name.get(), G_TYPE_NONE));
  // An `in` that throws, such as from a proxy trap, yields false with exception_ set.
  return !TakeException() && result && jsc_value_to_boolean(result.get());
}

CefRefPtr<CefV8Value> ValueImpl::GetValue(const CefString& key) {
  if (kind_ != Kind::kObject) return nullptr;
  // The key goes through UTF-8 as a C string, so it ends at its first NUL.
  JSCValue* value = jsc_value_object_get_property(script(), key.ToString().c_str());
  return AdoptRead(value);
}

CefRefPtr<CefV8Value> ValueImpl::GetValue(int index) {
  // Negative indexes are rejected before the unsigned cast, which would otherwise wrap them.
  if (kind_ != Kind::kObject || index < 0) return nullptr;
  JSCValue* value = jsc_value_object_get_property_at_index(script(), static_cast<guint>(index));
  return AdoptRead(value);
}

bool ValueImpl::SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                         cef_v8_propertyattribute_t attribute) {
  if (kind_ != Kind::kObject || !value) return false;
  GObjectPtr<JSCValue> property(ToScript(value, jsc_value_get_context(script())));
  const std::string name = key.ToString();
  // Without attributes the property is assigned as script would assign it. With any attribute, it
  // is defined with the flags that Flags derives.
  if (attribute == V8_PROPERTY_ATTRIBUTE_NONE) {
    jsc_value_object_set_property(script(), name.c_str(), property.get());
  } else {
    jsc_value_object_define_property_data(script(), name.c_str(), Flags(attribute, false),
                                          property.get());
  }
  // Success means only that nothing was thrown.
  return !TakeException();
}

bool ValueImpl::SetValue(int index, CefRefPtr<CefV8Value> value) {
  if (kind_ != Kind::kObject || index < 0 || !value) return false;
  GObjectPtr<JSCValue> property(ToScript(value, jsc_value_get_context(script())));
  jsc_value_object_set_property_at_index(script(), static_cast<guint>(index), property.get());
  return !TakeException();
}

bool ValueImpl::SetValue(const CefString& key, cef_v8_accesscontrol_t,
                         cef_v8_propertyattribute_t attribute) {
  // Only an object made with an accessor can define accessor properties; the access-control
  // argument is ignored.
  if (kind_ != Kind::kObject || !accessor_) return false;
  // Freed by DestroyAccessorData when JavaScriptCore lets go of the property's callbacks.
  auto* data = new AccessorData(accessor_, key, script());
  jsc_value_object_define_property_accessor(
      script(), key.ToString().c_str(), Flags(attribute, true), JSC_TYPE_VALUE,
      G_CALLBACK(AccessorGet), G_CALLBACK(AccessorSet), data, &DestroyAccessorData);
  return !TakeException();
}

int ValueImpl::GetArrayLength() {
  if (!IsArray()) return 0;
  GObjectPtr<JSCValue> length(jsc_value_object_get_property(script(), "length"));
  return jsc_value_to_int32(length.get());
}

CefRefPtr<CefV8Value> ValueImpl::ExecuteFunction(CefRefPtr<CefV8Value> object,
                                                 const CefV8ValueList& arguments) {
  if (!IsFunction()) return nullptr;
  JSCContext* context = jsc_value_get_context(script());
  std::vector<JSCValue*> parameters;
  parameters.reserve(arguments.size() + 1);
  // A receiver goes through Function.prototype.call, the only way to pass `this` here. A native
  // function is not told `this`, so it is called directly, which costs a lookup less.
  const bool with_receiver = !native_function_ && object && object->IsObject();
  // The receiver goes first and becomes `this` for call, followed by the arguments. Example: f
  // with receiver o and arguments (1, 2) runs f.call(o, 1, 2).
  if (with_receiver) parameters.push_back(ToScript(object, context));
  for (const CefRefPtr<CefV8Value>& argument : arguments) {
    parameters.push_back(ToScript(argument, context));
  }
  JSCValue* result =
      with_receiver ? jsc_value_object_invoke_methodv(script(), "call", parameters.size(),
                                                      parameters.data())
                    : jsc_value_function_callv(script(), parameters.size(), parameters.data());
  // ToScript gave each parameter a new reference, which is released once the call returns.
  for (JSCValue* parameter : parameters) g_object_unref(parameter);
  if (TakeException()) {
    if (result) g_object_unref(result);
    return nullptr;
  }
  return Adopt(result);
}

CefRefPtr<CefV8Value> ValueImpl::ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                            CefRefPtr<CefV8Value> object,
                                                            const CefV8ValueList& arguments) {
  // Fails without calling when the context is missing or already invalidated.
  if (!context || !context->Enter()) return nullptr;
  CefRefPtr<CefV8Value> result = ExecuteFunction(object, arguments);
  // Exits even when the call threw, so the stack stays balanced.
  context->Exit();
  return result;
}

}  // namespace renderer
}  // namespace engine

using engine::renderer::ValueImpl;

// Made without a context; a JSCValue is created by ToScript when the value first enters script.
CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() {
  return new ValueImpl(ValueImpl::Kind::kUndefined, 0);
}

CefRefPtr<CefV8Value> CefV8Value::CreateNull() { return new ValueImpl(ValueImpl::Kind::kNull, 0); }

CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  return new ValueImpl(ValueImpl::Kind::kBool, value ? 1 : 0);
}

CefRefPtr<CefV8Value> CefV8Value::CreateInt(int value) {
  return new ValueImpl(ValueImpl::Kind::kNumber, value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateUInt(unsigned value) {
  return new ValueImpl(ValueImpl::Kind::kNumber, value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  return new ValueImpl(ValueImpl::Kind::kNumber, value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateDate(const CefTime& date) {
  double seconds = 0;
  if (!cef_time_to_doublet(&date, &seconds)) return nullptr;
  // Stores milliseconds: 1.5 seconds after the epoch becomes 1500.
  return new ValueImpl(ValueImpl::Kind::kDate, seconds * 1000.0);
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  return new ValueImpl(value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateObject(CefRefPtr<CefV8Accessor> accessor) {
  JSCContext* context = engine::renderer::ContextFor("CreateObject");
  if (!context) return nullptr;
  // The accessor is kept so that SetValue can later define accessor properties on this object.
  return new ValueImpl(jsc_value_new_object(context, nullptr, nullptr), std::move(accessor));
}

CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  JSCContext* context = engine::renderer::ContextFor("CreateArray");
  if (!context) return nullptr;
  JSCValue* array = jsc_value_new_array(context, G_TYPE_NONE);
  // Only the length is set; no elements are filled in, so the array is sparse.
  if (length > 0) {
    engine::GObjectPtr<JSCValue> size(jsc_value_new_number(context, length));
    jsc_value_object_set_property(array, "length", size.get());
  }
  return new ValueImpl(array, nullptr);
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name,
                                                 CefRefPtr<CefV8Handler> handler) {
  if (!handler) return nullptr;
  JSCContext* context = engine::renderer::ContextFor("CreateFunction");
  if (!context) return nullptr;
  // The current context is recorded weakly, so calls made after its release throw instead of
  // running.
  auto* data = new engine::renderer::FunctionData(handler, name, context);
  JSCValue* function = jsc_value_new_function_variadic(
      context, name.ToString().c_str(), G_CALLBACK(engine::renderer::CallNative), data,
      &engine::renderer::DestroyFunctionData, JSC_TYPE_VALUE);
  // Marked native, so ExecuteFunction calls it directly without a receiver.
  return ValueImpl::AdoptNativeFunction(function);
}
