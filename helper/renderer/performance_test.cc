/*
 * Exposes the benchmark table to page script. A delegate puts three native functions on each new
 * script context's global object, all served by one handler that dispatches on the called name.
 * GetPerfTests lists each row's name and iteration count, RunPerfTest runs one row by name and
 * returns its milliseconds, and PerfTestReturnValue returns a value of a chosen kind.
 */
#include "renderer/performance_test.h"

#include <string>

#include "cef_time.h"
#include "cef_v8.h"

namespace client {
namespace performance_test {

// Constant-initialised, so the table's dynamic initialisation can copy it whatever the order.
const int kDefaultIterations = 10000;

namespace {

const char kGetPerfTests[] = "GetPerfTests";
const char kRunPerfTest[] = "RunPerfTest";
const char kPerfTestReturnValue[] = "PerfTestReturnValue";

class V8Handler : public CefV8Handler {
 public:
  // Dispatch is by exact name; the three names are the ones RenderDelegate registers.
  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override {
    if (name == kRunPerfTest) {
      RunPerfTest(arguments, retval, exception);
    } else if (name == kGetPerfTests) {
      GetPerfTests(retval);
    } else if (name == kPerfTestReturnValue) {
      PerfTestReturnValue(arguments, retval, exception);
    }
    // Every call is reported as handled; a name outside the three leaves retval unset and raises
    // no exception.
    return true;
  }

 private:
  static void RunPerfTest(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                          CefString& exception) {
    // Exactly one string argument; a number, nothing, or an extra argument raises the exception in
    // script instead of running a test.
    if (arguments.size() != 1 || !arguments[0]->IsString()) {
      exception = "Invalid function parameters";
      return;
    }
    const std::string test = arguments[0]->GetStringValue().ToString();
    // Linear search by exact name; the first matching row runs with its own count, e.g.
    // RunPerfTest("V8IntCreate") runs 10000 passes and returns their milliseconds.
    for (int i = 0; i < kPerfTestsCount; ++i) {
      if (test == kPerfTests[i].name) {
        const std::int64_t elapsed = kPerfTests[i].func(kPerfTests[i].iterations);
        // The 64-bit milliseconds are narrowed to int, the type CreateInt takes.
        retval = CefV8Value::CreateInt(static_cast<int>(elapsed));
        return;
      }
    }
    exception = CefString("Unknown test: " + test);
  }

  static void GetPerfTests(CefRefPtr<CefV8Value>& retval) {
    // An array of kPerfTestsCount pairs [name, iterations] in table order; each count goes out as
    // an unsigned value.
    retval = CefV8Value::CreateArray(kPerfTestsCount);
    for (int i = 0; i < kPerfTestsCount; ++i) {
      CefRefPtr<CefV8Value> test = CefV8Value::CreateArray(2);
      test->SetValue(0, CefV8Value::CreateString(kPerfTests[i].name));
      test->SetValue(1, CefV8Value::CreateUInt(static_cast<unsigned>(kPerfTests[i].iterations)));
      retval->SetValue(i, test);
    }
  }

  static void PerfTestReturnValue(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                                  CefString& exception) {
    if (arguments.empty()) {
      retval = CefV8Value::CreateInt(1);
      return;
    }
    // Several arguments, or one that is not an integer, return without setting retval or raising
    // an exception.
    if (arguments.size() != 1 || !arguments[0]->IsInt()) return;
    // Selectors 0 to 9 each pick one value kind, e.g. 5 gives 1.234 and 6 the current time as a
    // Date; 10 and every other number raise an exception, with different messages.
    switch (arguments[0]->GetIntValue()) {
      case 0:
        retval = CefV8Value::CreateUndefined();
        break;
      case 1:
        retval = CefV8Value::CreateNull();
        break;
      case 2:
        retval = CefV8Value::CreateBool(true);
        break;
      case 3:
        retval = CefV8Value::CreateInt(1);
        break;
      case 4:
        retval = CefV8Value::CreateUInt(1);
        break;
      case 5:
        retval = CefV8Value::CreateDouble(1.234);
        break;
      case 6: {
        CefTime now;
        cef_time_now(&now);
        retval = CefV8Value::CreateDate(now);
        break;
      }
      case 7:
        retval = CefV8Value::CreateString("Hello, world!");
        break;
      case 8:
        retval = CefV8Value::CreateObject(nullptr);
        break;
      case 9:
        retval = CefV8Value::CreateArray(8);
        break;
      case 10:
        exception = "Not implemented";
        break;
      default:
        exception = "Not supported";
        break;
    }
  }

  CEF_IMPLEMENT_REFCOUNTING(V8Handler);
};

class RenderDelegate : public ClientAppRenderer::Delegate {
 public:
  void OnContextCreated(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                        CefRefPtr<CefV8Context> context) override {
    CefRefPtr<CefV8Value> object = context->GetGlobal();
    // One handler per context serves all three functions, since Execute branches on the name it
    // receives.
    CefRefPtr<CefV8Handler> handler = new V8Handler();
    for (const char* name : {kGetPerfTests, kRunPerfTest, kPerfTestReturnValue}) {
      // Read-only, so page script cannot replace the functions on that global.
      object->SetValue(name, CefV8Value::CreateFunction(name, handler),
                       V8_PROPERTY_ATTRIBUTE_READONLY);
    }
  }

 private:
  CEF_IMPLEMENT_REFCOUNTING(RenderDelegate);
};

}  // namespace

void CreateDelegates(ClientAppRenderer::DelegateSet& delegates) {
  // The delegate overrides only OnContextCreated; every other callback keeps the empty default.
  delegates.insert(new RenderDelegate());
}

}  // namespace performance_test
}  // namespace client
