/*
 * Pairs each renderer test name with a function that times the bare JavaScriptCore GLib call
 * behind it, so main can run it through NsPerPass beside the renderer's figure. Each case function
 * builds what its passes need on the given context and hands a per-pass lambda to Loop or Release.
 * It then drops its own references, so a run leaves nothing of its own behind. Release is for
 * calls that return a new reference, which each pass gives up at once; Loop is for calls whose
 * result is not kept. The accessor cases keep their getter and setter state in a Stored that lives
 * on the case's stack.
 */
#include "bare_jsc.h"

namespace values_bench {
namespace {

// The one property and function name every case uses, so that set and get passes hit the same key.
const char kName[] = "name";

template <class Pass>
void Loop(int iterations, Pass pass) {
  for (int i = 0; i < iterations; ++i) pass();
}

// Makes a new value and drops it, as a test's pass drops the value it made.
template <class Make>
void Release(int iterations, Make make) {
  // Each pass gives up the reference make() returned, so the number of live values stays flat
  // however many passes run.
  Loop(iterations, [&] { g_object_unref(make()); });
}

// Body of the native function: it ignores its arguments and makes a fresh undefined from the
// context it received as user data.
JSCValue* Undefined(GPtrArray*, JSCContext* context) { return jsc_value_new_undefined(context); }

JSCValue* NativeFunction(JSCContext* context) {
  // The context is passed as user data so that Undefined can make its result; the caller owns the
  // returned function.
  return jsc_value_new_function_variadic(context, kName, G_CALLBACK(Undefined), context, nullptr,
                                         JSC_TYPE_VALUE);
}

// An object whose property "name" holds true, and that true.
struct ObjectWithProperty {
  // Both members are new references taken here and released by the destructor, value before
  // object.
  explicit ObjectWithProperty(JSCContext* context)
      : object(jsc_value_new_object(context, nullptr, nullptr)),
        value(jsc_value_new_boolean(context, TRUE)) {}
  ~ObjectWithProperty() {
    g_object_unref(value);
    g_object_unref(object);
  }
  // Stores the same boolean on every call, so after the first call every pass overwrites an
  // existing property.
  void Set() { jsc_value_object_set_property(object, kName, value); }

  JSCValue* const object;
  JSCValue* const value;
};

// The accessor property's own state: the last value set, or the value it answers with.
struct Stored {
  // Null until the setter runs once, unless the case seeds it; the Stored owns one reference to
  // whatever it holds.
  JSCValue* value;
};

JSCValue* AccessorGet(Stored* stored) {
  // Returns a reference of its own, leaving the Stored's reference in place; with nothing stored
  // it answers null.
  return stored->value ? static_cast<JSCValue*>(g_object_ref(stored->value)) : nullptr;
}

void AccessorSet(JSCValue* value, Stored* stored) {
  // Takes the new reference before dropping the old one, so setting the value already stored never
  // frees it in between.
  g_object_ref(value);
  if (stored->value) g_object_unref(stored->value);
  stored->value = value;
}

void WithAccessor(ObjectWithProperty& property, Stored& stored) {
  // Replaces the plain property with an accessor that calls AccessorGet and AccessorSet with
  // &stored, and no destroy notify is given.
  jsc_value_object_define_property_accessor(
      property.object, kName,
      static_cast<JSCValuePropertyFlags>(JSC_VALUE_PROPERTY_CONFIGURABLE |
                                         JSC_VALUE_PROPERTY_ENUMERABLE),
      JSC_TYPE_VALUE, G_CALLBACK(AccessorGet), G_CALLBACK(AccessorSet), &stored, nullptr);
  // This one Set goes through AccessorSet, so the Stored holds the object's true afterwards even
  // when it started null.
  property.Set();
}

void NullCreate(JSCContext* context, int iterations) {
  Release(iterations, [&] { return jsc_value_new_null(context); });
}

void BoolCreate(JSCContext* context, int iterations) {
  Release(iterations, [&] { return jsc_value_new_boolean(context, TRUE); });
}

void IntCreate(JSCContext* context, int iterations) {
  Release(iterations, [&] { return jsc_value_new_number(context, -5); });
}

void UIntCreate(JSCContext* context, int iterations) {
  Release(iterations, [&] { return jsc_value_new_number(context, 10); });
}

void DoubleCreate(JSCContext* context, int iterations) {
  Release(iterations, [&] { return jsc_value_new_number(context, 12.432); });
}

// The GLib API has no date of its own: `new Date(ms)` through the constructor.
void DateCreate(JSCContext* context, int iterations) {
  // A new reference to the global Date constructor, released after the loop.
  JSCValue* date = jsc_context_get_value(context, "Date");
  const double first_of_2012 = 1325376000000.0;
  // Each pass constructs a Date from one double; G_TYPE_NONE ends the argument list.
  Release(iterations,
          [&] { return jsc_value_constructor_call(date, G_TYPE_DOUBLE, first_of_2012, G_TYPE_NONE); });
  g_object_unref(date);
}

void StringCreate(JSCContext* context, int iterations) {
  Release(iterations, [&] { return jsc_value_new_string(context, "test string"); });
}

void ArrayCreate(JSCContext* context, int iterations) {
  Release(iterations, [&] { return jsc_value_new_array(context, G_TYPE_NONE); });
}

void ArraySetValue(JSCContext* context, int iterations) {
  JSCValue* value = jsc_value_new_boolean(context, TRUE);
  JSCValue* array = jsc_value_new_array(context, G_TYPE_NONE);
  // One set before the loop makes index 0 exist, so every timed pass overwrites it instead of
  // growing the array.
  jsc_value_object_set_property_at_index(array, 0, value);
  Loop(iterations, [&] { jsc_value_object_set_property_at_index(array, 0, value); });
  g_object_unref(array);
  g_object_unref(value);
}

void ArrayGetValue(JSCContext* context, int iterations) {
  JSCValue* value = jsc_value_new_boolean(context, TRUE);
  JSCValue* array = jsc_value_new_array(context, G_TYPE_NONE);
  // Index 0 holds the boolean, so each get returns it and Release drops that reference.
  jsc_value_object_set_property_at_index(array, 0, value);
  Release(iterations, [&] { return jsc_value_object_get_property_at_index(array, 0); });
  g_object_unref(array);
  g_object_unref(value);
}

void FunctionCreate(JSCContext* context, int iterations) {
  Release(iterations, [&] { return NativeFunction(context); });
}

void FunctionExecute(JSCContext* context, int iterations) {
  JSCValue* function = NativeFunction(context);
  // No arguments; each result is the fresh undefined that Undefined makes, released by Release.
  Release(iterations, [&] { return jsc_value_function_callv(function, 0, nullptr); });
  g_object_unref(function);
}

void ObjectCreate(JSCContext* context, int iterations) {
  Release(iterations, [&] { return jsc_value_new_object(context, nullptr, nullptr); });
}

void ObjectSetValue(JSCContext* context, int iterations) {
  ObjectWithProperty property(context);
  // Set once before the loop so that every timed pass overwrites the property.
  property.Set();
  Loop(iterations, [&] { property.Set(); });
}

void ObjectGetValue(JSCContext* context, int iterations) {
  ObjectWithProperty property(context);
  property.Set();
  Release(iterations, [&] { return jsc_value_object_get_property(property.object, kName); });
}

void ObjectSetValueWithAccessor(JSCContext* context, int iterations) {
  // Starts empty; WithAccessor fills it through the setter, and each pass replaces it with the
  // same value.
  Stored stored{nullptr};
  {
    // The inner scope releases the object wrapper before the stored reference is dropped below.
    ObjectWithProperty property(context);
    WithAccessor(property, stored);
    Loop(iterations, [&] { property.Set(); });
  }
  g_object_unref(stored.value);
}

void ObjectGetValueWithAccessor(JSCContext* context, int iterations) {
  // Seeded with a true of its own; WithAccessor's Set swaps it for the object's true, and
  // AccessorSet releases the seed.
  Stored stored{jsc_value_new_boolean(context, TRUE)};
  {
    ObjectWithProperty property(context);
    WithAccessor(property, stored);
    Release(iterations, [&] { return jsc_value_object_get_property(property.object, kName); });
  }
  g_object_unref(stored.value);
}

void ContextEval(JSCContext* context, int iterations) {
  // A length of -1 reads the source up to its terminator; each pass's completion value is
  // released.
  Release(iterations, [&] { return jsc_context_evaluate(context, "var i = 0;", -1); });
}

}  // namespace

// Looked up by test name. Several tests share one function where the GLib call is the same, and a
// null run marks a test with no counterpart, which the table shows without a ratio.
const BareCase kBareCases[] = {
    {"V8NullCreate", "jsc_value_new_null", NullCreate},
    {"V8BoolCreate", "jsc_value_new_boolean", BoolCreate},
    {"V8IntCreate", "jsc_value_new_number", IntCreate},
    {"V8UIntCreate", "jsc_value_new_number", UIntCreate},
    {"V8DoubleCreate", "jsc_value_new_number", DoubleCreate},
    {"V8DateCreate", "jsc_value_constructor_call of Date", DateCreate},
    {"V8StringCreate", "jsc_value_new_string", StringCreate},
    {"V8ArrayCreate", "jsc_value_new_array", ArrayCreate},
    {"V8ArraySetValue", "jsc_value_object_set_property_at_index", ArraySetValue},
    {"V8ArrayGetValue", "jsc_value_object_get_property_at_index", ArrayGetValue},
    {"V8FunctionCreate", "jsc_value_new_function_variadic", FunctionCreate},
    {"V8FunctionExecute", "jsc_value_function_callv", FunctionExecute},
    {"V8FunctionExecuteWithContext", "jsc_value_function_callv", FunctionExecute},
    {"V8ObjectCreate", "jsc_value_new_object", ObjectCreate},
    {"V8ObjectCreateWithAccessor", "jsc_value_new_object", ObjectCreate},
    {"V8ObjectSetValue", "jsc_value_object_set_property", ObjectSetValue},
    {"V8ObjectGetValue", "jsc_value_object_get_property", ObjectGetValue},
    {"V8ObjectSetValueWithAccessor", "jsc_value_object_set_property, C setter",
     ObjectSetValueWithAccessor},
    {"V8ObjectGetValueWithAccessor", "jsc_value_object_get_property, C getter",
     ObjectGetValueWithAccessor},
    {"V8ContextEnterExit", "none: no enter or exit in the GLib API", nullptr},
    {"V8ContextEval", "jsc_context_evaluate", ContextEval},
};

const int kBareCasesCount = sizeof(kBareCases) / sizeof(kBareCases[0]);

}  // namespace values_bench
