// The renderer performance tests: each times one operation of the script value API in a loop.
// Everything a loop needs is built before the clock starts and released after it stops.
#include <iterator>

#include "cef_v8.h"
#include "renderer/performance_test.h"
#include "renderer/performance_test_setup.h"

namespace client {
namespace performance_test {

namespace {

// Times `iterations` runs of `pass`; whatever a pass creates is released within it.
template <class Pass>
std::int64_t TimeLoop(int iterations, Pass pass) {
  // A fresh stopwatch per call, so only this loop's passes are measured.
  PerfStopwatch stopwatch;
  stopwatch.Start();
  // Zero or a negative count runs no pass and times an empty interval.
  for (int i = 0; i < iterations; ++i) pass();
  stopwatch.Stop();
  // Set-up done by each test before calling TimeLoop, and release after it returns, fall outside
  // this interval.
  return stopwatch.ElapsedMs();
}

// Objects, arrays and functions are made in the current context: without one (run outside every
// entered or running context) the tests that need them time nothing.
bool HasContext() { return CefV8Context::GetCurrentContext() != nullptr; }

// An object whose property `name` holds `value`; with an accessor, the property is the
// accessor's and the write reaches its Set.
CefRefPtr<CefV8Value> ObjectWithProperty(CefRefPtr<CefV8Accessor> accessor, const CefString& name,
                                         CefRefPtr<CefV8Value> value) {
  // Made in the current context; every caller checks for one first.
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor);
  // Registration carries no value; the write on the next line supplies it, for both kinds of
  // object.
  if (accessor) object->SetValue(name, V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE);
  object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE);
  return object;
}

std::int64_t PerfTestV8NullCreate(int iterations) {
  // The value lives only to the end of the lambda body, so each pass both creates and releases one
  // value.
  return TimeLoop(iterations, [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateNull(); });
}

std::int64_t PerfTestV8BoolCreate(int iterations) {
  return TimeLoop(iterations, [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true); });
}

std::int64_t PerfTestV8IntCreate(int iterations) {
  return TimeLoop(iterations, [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateInt(-5); });
}

std::int64_t PerfTestV8UIntCreate(int iterations) {
  return TimeLoop(iterations, [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateUInt(10); });
}

std::int64_t PerfTestV8DoubleCreate(int iterations) {
  return TimeLoop(iterations,
                  [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateDouble(12.432); });
}

std::int64_t PerfTestV8DateCreate(int iterations) {
  // 1 January 2012, 00:00:00.000.
  static const CefTime time = {2012, 1, 0, 1, 0, 0, 0, 0};
  // The shared constant is copied into date on each pass, and that copy is part of the timed work.
  return TimeLoop(iterations, [] {
    CefTime date = time;
    CefRefPtr<CefV8Value> value = CefV8Value::CreateDate(date);
  });
}

std::int64_t PerfTestV8StringCreate(int iterations) {
  // Built once outside the clock and captured by reference, so passes time only the script
  // string's creation.
  const CefString text = "test string";
  return TimeLoop(iterations,
                  [&] { CefRefPtr<CefV8Value> value = CefV8Value::CreateString(text); });
}

std::int64_t PerfTestV8ArrayCreate(int iterations) {
  // With no current context the test returns 0 without timing, the same result a run shorter than
  // a millisecond gives.
  if (!HasContext()) return 0;
  return TimeLoop(iterations, [] { CefRefPtr<CefV8Value> value = CefV8Value::CreateArray(1); });
}

std::int64_t PerfTestV8ArraySetValue(int iterations) {
  if (!HasContext()) return 0;
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(1);
  array->SetValue(0, value);
  // Index 0 is filled before the clock starts, so each pass overwrites an existing element instead
  // of adding one.
  return TimeLoop(iterations, [&] { array->SetValue(0, value); });
}

std::int64_t PerfTestV8ArrayGetValue(int iterations) {
  if (!HasContext()) return 0;
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(1);
  array->SetValue(0, value);
  // Each pass reads the same element and releases its reference at the end of the pass.
  return TimeLoop(iterations, [&] { CefRefPtr<CefV8Value> element = array->GetValue(0); });
}

std::int64_t PerfTestV8FunctionCreate(int iterations) {
  if (!HasContext()) return 0;
  class Handler : public CefV8Handler {
   public:
    bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&,
                 CefRefPtr<CefV8Value>&, CefString&) override {
      // The handler is never called; the test only creates functions with it.
      return false;
    }
    CEF_IMPLEMENT_REFCOUNTING(Handler);
  };

  const CefString name = "name";
  CefRefPtr<CefV8Handler> handler = new Handler();
  // A new function per pass, all sharing one handler and one name.
  return TimeLoop(iterations, [&] {
    CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(name, handler);
  });
}

// Answers every call with undefined.
class UndefinedHandler : public CefV8Handler {
 public:
  bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&,
               CefRefPtr<CefV8Value>&, CefString&) override {
    // Returning true with retval unset reports the call handled with no value.
    return true;
  }
  CEF_IMPLEMENT_REFCOUNTING(UndefinedHandler);
};

std::int64_t PerfTestV8FunctionExecute(int iterations) {
  const CefString name = "name";
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  // This test and the next use the context itself, so they fetch it instead of calling HasContext;
  // with none they return 0.
  if (!context) return 0;
  CefRefPtr<CefV8Handler> handler = new UndefinedHandler();
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(name, handler);
  // The global object is the receiver of every call, and the argument list is empty and built
  // once.
  CefRefPtr<CefV8Value> receiver = context->GetGlobal();
  const CefV8ValueList arguments;
  return TimeLoop(iterations, [&] {
    CefRefPtr<CefV8Value> result = function->ExecuteFunction(receiver, arguments);
  });
}

std::int64_t PerfTestV8FunctionExecuteWithContext(int iterations) {
  const CefString name = "name";
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  if (!context) return 0;
  CefRefPtr<CefV8Handler> handler = new UndefinedHandler();
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(name, handler);
  CefRefPtr<CefV8Value> receiver = context->GetGlobal();
  const CefV8ValueList arguments;
  return TimeLoop(iterations, [&] {
    // The same call as PerfTestV8FunctionExecute with the context named explicitly, so the two
    // timings can be compared.
    CefRefPtr<CefV8Value> result =
        function->ExecuteFunctionWithContext(context, receiver, arguments);
  });
}

std::int64_t PerfTestV8ObjectCreate(int iterations) {
  if (!HasContext()) return 0;
  // A null accessor makes a plain object, the baseline for the accessor version below.
  return TimeLoop(iterations,
                  [] { CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr); });
}

std::int64_t PerfTestV8ObjectCreateWithAccessor(int iterations) {
  if (!HasContext()) return 0;
  class Accessor : public CefV8Accessor {
   public:
    bool Get(const CefString&, const CefRefPtr<CefV8Value>, CefRefPtr<CefV8Value>&,
             CefString&) override {
      return true;
    }
    bool Set(const CefString&, const CefRefPtr<CefV8Value>, const CefRefPtr<CefV8Value>,
             CefString&) override {
      return true;
    }
    CEF_IMPLEMENT_REFCOUNTING(Accessor);
  };

  // Both callbacks report success without touching values, so only object creation is timed.
  CefRefPtr<CefV8Accessor> accessor = new Accessor();
  return TimeLoop(iterations,
                  [&] { CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor); });
}

std::int64_t PerfTestV8ObjectSetValue(int iterations) {
  if (!HasContext()) return 0;
  const CefString name = "name";
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = ObjectWithProperty(nullptr, name, value);
  // The property already exists from ObjectWithProperty, so each pass replaces its value rather
  // than adding a property.
  return TimeLoop(iterations, [&] { object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE); });
}

std::int64_t PerfTestV8ObjectGetValue(int iterations) {
  if (!HasContext()) return 0;
  const CefString name = "name";
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = ObjectWithProperty(nullptr, name, value);
  // Each pass reads a plain data property, the baseline for the accessor read below.
  return TimeLoop(iterations, [&] { CefRefPtr<CefV8Value> result = object->GetValue(name); });
}

std::int64_t PerfTestV8ObjectSetValueWithAccessor(int iterations) {
  if (!HasContext()) return 0;
  class Accessor : public CefV8Accessor {
   public:
    bool Get(const CefString&, const CefRefPtr<CefV8Value>, CefRefPtr<CefV8Value>&,
             CefString&) override {
      return true;
    }
    bool Set(const CefString&, const CefRefPtr<CefV8Value>, const CefRefPtr<CefV8Value> value,
             CefString&) override {
      // Keeps the last value written, so each pass does a reference assignment inside Set.
      value_ = value;
      return true;
    }
    CefRefPtr<CefV8Value> value_;
    CEF_IMPLEMENT_REFCOUNTING(Accessor);
  };

  CefRefPtr<CefV8Accessor> accessor = new Accessor();
  const CefString name = "name";
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = ObjectWithProperty(accessor, name, value);
  // Each pass reaches the accessor's Set, since ObjectWithProperty registered the property with
  // it.
  return TimeLoop(iterations, [&] { object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE); });
}

std::int64_t PerfTestV8ObjectGetValueWithAccessor(int iterations) {
  if (!HasContext()) return 0;
  class Accessor : public CefV8Accessor {
   public:
    // The value is made once at construction, so Get hands back the same value on each pass
    // instead of creating one.
    Accessor() : value_(CefV8Value::CreateBool(true)) {}
    bool Get(const CefString&, const CefRefPtr<CefV8Value>, CefRefPtr<CefV8Value>& retval,
             CefString&) override {
      retval = value_;
      return true;
    }
    bool Set(const CefString&, const CefRefPtr<CefV8Value>, const CefRefPtr<CefV8Value>,
             CefString&) override {
      return true;
    }
    CefRefPtr<CefV8Value> value_;
    CEF_IMPLEMENT_REFCOUNTING(Accessor);
  };

  CefRefPtr<CefV8Accessor> accessor = new Accessor();
  const CefString name = "name";
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  // value is written through Set, which this accessor ignores; reads return the accessor's own
  // value_.
  CefRefPtr<CefV8Value> object = ObjectWithProperty(accessor, name, value);
  // Each pass goes through the accessor's Get and releases the returned reference at the end of
  // the pass.
  return TimeLoop(iterations, [&] { CefRefPtr<CefV8Value> result = object->GetValue(name); });
}

std::int64_t PerfTestV8ContextEnterExit(int iterations) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  if (!context) return 0;
  return TimeLoop(iterations, [&] {
    // Each pass enters and leaves once, so the context is left as it was before the loop.
    context->Enter();
    context->Exit();
  });
}

std::int64_t PerfTestV8ContextEval(int iterations) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  if (!context) return 0;
  // Each pass re-runs the same declaration in the same global scope.
  const CefString code = "var i = 0;";
  // Reused by every pass: each Eval replaces what they held.
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  return TimeLoop(iterations, [&] { context->Eval(code, result, exception); });
}

}  // namespace

// This order is the one GetPerfTests reports and RunPerfTest searches; names must differ, since
// RunPerfTest takes the first match.
const PerfTestInfo kPerfTests[] = {
    {"V8NullCreate", PerfTestV8NullCreate, kDefaultIterations},
    {"V8BoolCreate", PerfTestV8BoolCreate, kDefaultIterations},
    {"V8IntCreate", PerfTestV8IntCreate, kDefaultIterations},
    {"V8UIntCreate", PerfTestV8UIntCreate, kDefaultIterations},
    {"V8DoubleCreate", PerfTestV8DoubleCreate, kDefaultIterations},
    {"V8DateCreate", PerfTestV8DateCreate, kDefaultIterations},
    {"V8StringCreate", PerfTestV8StringCreate, kDefaultIterations},
    {"V8ArrayCreate", PerfTestV8ArrayCreate, kDefaultIterations},
    {"V8ArraySetValue", PerfTestV8ArraySetValue, kDefaultIterations},
    {"V8ArrayGetValue", PerfTestV8ArrayGetValue, kDefaultIterations},
    {"V8FunctionCreate", PerfTestV8FunctionCreate, kDefaultIterations},
    {"V8FunctionExecute", PerfTestV8FunctionExecute, kDefaultIterations},
    {"V8FunctionExecuteWithContext", PerfTestV8FunctionExecuteWithContext, kDefaultIterations},
    {"V8ObjectCreate", PerfTestV8ObjectCreate, kDefaultIterations},
    {"V8ObjectCreateWithAccessor", PerfTestV8ObjectCreateWithAccessor, kDefaultIterations},
    {"V8ObjectSetValue", PerfTestV8ObjectSetValue, kDefaultIterations},
    {"V8ObjectGetValue", PerfTestV8ObjectGetValue, kDefaultIterations},
    {"V8ObjectSetValueWithAccessor", PerfTestV8ObjectSetValueWithAccessor, kDefaultIterations},
    {"V8ObjectGetValueWithAccessor", PerfTestV8ObjectGetValueWithAccessor, kDefaultIterations},
    {"V8ContextEnterExit", PerfTestV8ContextEnterExit, kDefaultIterations},
    {"V8ContextEval", PerfTestV8ContextEval, kDefaultIterations},
};
// A row more or less than kPerfTestsCount does not compile.
static_assert(std::size(kPerfTests) == kPerfTestsCount,
              "kPerfTests must have kPerfTestsCount rows");

}  // namespace performance_test
}  // namespace client
