// The script value API on a JavaScriptCore context of its own: what the renderer's modules build
// on. Page-level behaviour is covered end to end elsewhere; this pins the value semantics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cef_v8.h"
#include "entered_context.h"
#include "gobject_weak_ptr.h"
#include "v8_context.h"

namespace {

using engine::renderer::ContextImpl;

// Fixture on the entered context_ of its EnteredContext base. Eval records a test failure on an
// exception and then returns the empty result. SetGlobal writes to context_'s global object,
// whichever context is entered at the time.
class ScriptValues : public EnteredContext {
 protected:
  // Evaluates `code`, failing the test on an exception.
  CefRefPtr<CefV8Value> Eval(const std::string& code) {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    EXPECT_TRUE(context_->Eval(code, result, exception))
        << code << ": " << (exception ? exception->GetMessage().ToString() : "");
    return result;
  }
  void SetGlobal(const char* name, CefRefPtr<CefV8Value> value) {
    ASSERT_TRUE(context_->GetGlobal()->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE));
  }
};

// A value and the kinds it must report, one character per predicate in the order listed below: '1'
// where the predicate is true, '.' where it is false.
struct Kinds {
  const char* what;
  CefRefPtr<CefV8Value> value;
  // undefined, null, bool, int, uint, double, string, object, array, function, date
  const char* expected;
};

// Builds the kinds string in that same order; CreateUInt(10), for example, answers IsInt, IsUInt
// and IsDouble, giving "...111.....".
std::string KindsOf(CefV8Value& v) {
  const bool kinds[] = {v.IsUndefined(), v.IsNull(),   v.IsBool(),   v.IsInt(),
                        v.IsUInt(),      v.IsDouble(), v.IsString(), v.IsObject(),
                        v.IsArray(),     v.IsFunction(), v.IsDate()};
  std::string text;
  for (bool kind : kinds) text += kind ? '1' : '.';
  return text;
}

TEST_F(ScriptValues, ClassifiesMadeAndScriptValues) {
  // The rows pin the overlaps between kinds. A uint of 3000000000 is above the int range, so it is
  // uint and double but not int. Arrays, functions and dates are objects too. Symbols and bigints
  // match no predicate, while a boxed bigint is a plain object.
  const Kinds rows[] = {
      {"undefined", CefV8Value::CreateUndefined(), "1.........."},
      {"null", CefV8Value::CreateNull(), ".1........."},
      {"bool", CefV8Value::CreateBool(false), "..1........"},
      {"negative int", CefV8Value::CreateInt(-5), "...1.1....."},
      {"uint", CefV8Value::CreateUInt(10), "...111....."},
      {"large uint", CefV8Value::CreateUInt(3000000000u), "....11....."},
      {"fraction", CefV8Value::CreateDouble(1.5), ".....1....."},
      {"string", CefV8Value::CreateString("s"), "......1...."},
      {"object", CefV8Value::CreateObject(nullptr), ".......1..."},
      {"array", CefV8Value::CreateArray(2), ".......11.."},
      {"date", CefV8Value::CreateDate(CefTime{2012, 1, 0, 1}), ".......1..1"},
      {"script number", Eval("-7"), "...1.1....."},
      {"script fraction", Eval("0.25"), ".....1....."},
      {"script string", Eval("'x' + 1"), "......1...."},
      {"script boolean", Eval("1 < 2"), "..1........"},
      {"script null", Eval("null"), ".1........."},
      {"script undefined", Eval("void 0"), "1.........."},
      {"script object", Eval("({a: 1})"), ".......1..."},
      {"script array", Eval("[1, 2, 3]"), ".......11.."},
      {"script function", Eval("(function named() {})"), ".......1.1."},
      {"script date", Eval("new Date(0)"), ".......1..1"},
      {"script symbol", Eval("Symbol('s')"), "..........."},
      {"script bigint", Eval("10n"), "..........."},
      {"script object bigint", Eval("Object(10n)"), ".......1..."},
  };
  for (const Kinds& row : rows) {
    // A null value means creation or evaluation failed, so the row stops before it is
    // dereferenced.
    ASSERT_TRUE(row.value) << row.what;
    EXPECT_EQ(KindsOf(*row.value), row.expected) << row.what;
  }
  EXPECT_EQ(Eval("-7")->GetIntValue(), -7);
  EXPECT_EQ(Eval("'t\\u00e9xt'")->GetStringValue().ToString(), "t\xc3\xa9xt");
  EXPECT_EQ(Eval("[1, 2, 3]")->GetArrayLength(), 3);
  EXPECT_EQ(CefV8Value::CreateArray(8)->GetArrayLength(), 8);
}

// Symbols and bigints are neither objects nor anything else the API names, and go back to script
// as they came.
TEST_F(ScriptValues, OtherPrimitivesGoBackUnchanged) {
  CefRefPtr<CefV8Value> symbol = Eval("Symbol.iterator");
  CefRefPtr<CefV8Value> bigint = Eval("2n ** 70n");
  // On these non-object primitives, every read, write, conversion and call fails or gives an empty
  // answer.
  for (CefRefPtr<CefV8Value> value : {symbol, bigint}) {
    EXPECT_FALSE(value->HasValue("toString"));
    EXPECT_FALSE(value->GetValue("toString"));
    EXPECT_FALSE(value->SetValue("p", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_NONE));
    EXPECT_TRUE(value->GetStringValue().empty());
    EXPECT_EQ(value->GetArrayLength(), 0);
    EXPECT_FALSE(value->ExecuteFunction(nullptr, {}));
  }
  // Written back as globals, they must give script the identical symbol and an equal bigint, as
  // checked with ===.
  SetGlobal("symbol", symbol);
  SetGlobal("bigint", bigint);
  EXPECT_TRUE(Eval("symbol === Symbol.iterator && bigint === 2n ** 70n")->GetBoolValue());
}

// NUL, escapes and lone surrogates cross between script and native strings unchanged; a lone
// surrogate becomes U+FFFD only on the way to UTF-8.
TEST_F(ScriptValues, StringsCrossWhole) {
  // An explicit length of 3 keeps the NUL inside the string instead of ending the literal there.
  const std::u16string nul(u"a\0b", 3);
  EXPECT_EQ(Eval("'a\\0b'")->GetStringValue().ToString16(), nul);
  SetGlobal("made", CefV8Value::CreateString(CefString(nul)));
  EXPECT_TRUE(Eval("made === 'a\\0b'")->GetBoolValue());

  // A lone surrogate sends the whole string down the path that decodes JSON escapes.
  const std::string escapes = R"( "\\\b\f\n\r\t\u0001/\0\u00e9\uD83D\uDE00)";
  // Expected UTF-16: the lone high and low surrogates stay single code units around the decoded
  // escapes, and the escaped pair becomes one astral character.
  const std::u16string lone = u"x" + std::u16string(1, 0xD800) + u" \"\\\b\f\n\r\t\x01/" +
                              std::u16string(1, 0) + u"\u00e9\U0001F600" +
                              std::u16string(1, 0xDC00);
  CefRefPtr<CefV8Value> from_script = Eval("'x\\uD800" + escapes + "\\uDC00'");
  EXPECT_EQ(from_script->GetStringValue().ToString16(), lone);
  // Converted to UTF-8, each lone surrogate becomes the three-byte replacement character, while
  // the NUL and the valid pair stay as they were.
  EXPECT_EQ(from_script->GetStringValue().ToString(),
            "x\xEF\xBF\xBD \"\\\b\f\n\r\t\x01/" + std::string(1, '\0') +
                "\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD");
  SetGlobal("lone", CefV8Value::CreateString(CefString(lone)));
  // The same text made on the native side reaches script with its lone surrogates already replaced
  // by U+FFFD.
  EXPECT_TRUE(Eval("lone === 'x\\uFFFD" + escapes + "\\uFFFD'")->GetBoolValue());
}

TEST_F(ScriptValues, DatesTravelBothWays) {
  // CefTime fields run year, month, day_of_week, day_of_month, hour, minute, second, millisecond,
  // and the conversion to a script Date is read back in milliseconds.
  SetGlobal("d", CefV8Value::CreateDate(CefTime{2012, 1, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Eval("d.getTime()")->GetDoubleValue(), 1325376000000.0);
  // Date.UTC takes a zero-based month, so the 1 passed here comes back as CefTime month 2, and the
  // conversion also fills in day_of_week.
  const CefTime back = Eval("new Date(Date.UTC(2020, 1, 29, 13, 14, 15, 16))")->GetDateValue();
  EXPECT_EQ(back.year, 2020);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day_of_month, 29);
  EXPECT_EQ(back.day_of_week, 6);
  EXPECT_EQ(back.hour, 13);
  EXPECT_EQ(back.minute, 14);
  EXPECT_EQ(back.second, 15);
  EXPECT_EQ(back.millisecond, 16);
}

TEST_F(ScriptValues, PropertyAttributesHold) {
  struct Row {
    cef_v8_propertyattribute_t attribute;
    const char* expected;  // after an assignment, a key listing and a delete
  };
  // Each expected text is o.p after the assignment of 2, then the enumerable keys, then delete's
  // result. Read-only keeps 1, don't-enum drops p from the keys, and don't-delete makes delete
  // answer false.
  const Row rows[] = {
      {V8_PROPERTY_ATTRIBUTE_NONE, "2 p true"},
      {V8_PROPERTY_ATTRIBUTE_READONLY, "1 p true"},
      {V8_PROPERTY_ATTRIBUTE_DONTENUM, "2  true"},
      {V8_PROPERTY_ATTRIBUTE_DONTDELETE, "2 p false"},
      {static_cast<cef_v8_propertyattribute_t>(V8_PROPERTY_ATTRIBUTE_READONLY |
                                               V8_PROPERTY_ATTRIBUTE_DONTENUM |
                                               V8_PROPERTY_ATTRIBUTE_DONTDELETE),
       "1  false"},
  };
  for (const Row& row : rows) {
    // A fresh object for each row, so no attribute carries over from an earlier row.
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
    ASSERT_TRUE(object->SetValue("p", CefV8Value::CreateInt(1), row.attribute));
    SetGlobal("o", object);
    EXPECT_EQ(Eval("o.p = 2; o.p + ' ' + Object.keys(o).join() + ' ' + delete o.p")
                  ->GetStringValue()
                  .ToString(),
              row.expected)
        << row.attribute;
  }
}

// A read that throws (a getter, a proxy trap) answers false or null, leaves its exception on the
// value until the next call through it, and the context clean.
TEST_F(ScriptValues, ReadsThatThrowLeaveTheirException) {
  // The proxy's has trap throws only for the key x, and the getter g throws only when it is read,
  // so presence checks and reads fail separately.
  CefRefPtr<CefV8Value> object = Eval(
      "new Proxy({a: 1, get g() { throw new Error('getter'); }}, {has(target, key) {"
      " if (key === 'x') throw new Error('trap'); return key in target; }})");
  EXPECT_TRUE(object->HasValue("a"));
  EXPECT_FALSE(object->HasException());
  EXPECT_FALSE(object->HasValue("x"));
  ASSERT_TRUE(object->HasException());
  EXPECT_EQ(object->GetException()->GetMessage().ToString(), "trap");
  // The next call through the value clears the earlier exception, even though this call also
  // answers false.
  EXPECT_FALSE(object->HasValue("b"));
  EXPECT_FALSE(object->HasException());
  // The has trap finds g without running the getter; only GetValue runs it and fails.
  EXPECT_TRUE(object->HasValue("g"));
  EXPECT_FALSE(object->GetValue("g"));
  ASSERT_TRUE(object->HasException());
  EXPECT_EQ(object->GetException()->GetMessage().ToString(), "getter");
  EXPECT_EQ(object->GetValue("a")->GetIntValue(), 1);
  EXPECT_FALSE(object->HasException());
  // A later evaluation succeeding shows that no exception was left pending on the context.
  EXPECT_EQ(Eval("1")->GetIntValue(), 1);
  // Names are compared whole.
  CefRefPtr<CefV8Value> named = Eval("({'a\\0b': 1})");
  // The key holds a NUL, so a lookup that stopped at the NUL would also match "a", and the next
  // check would fail.
  EXPECT_TRUE(named->HasValue(CefString(std::u16string(u"a\0b", 3))));
  EXPECT_FALSE(named->HasValue("a"));
}

// Accessor that logs each get and set. Get answers the last stored value, or true if nothing is
// stored. Set reports an exception for a string and stores any other value.
class RecordingAccessor : public CefV8Accessor {
 public:
  bool Get(const CefString& name, const CefRefPtr<CefV8Value> object,
           CefRefPtr<CefV8Value>& retval, CefString&) override {
    // The log notes whether the object was passed, which the later tests use to see that the
    // accessor still receives its object.
    calls.push_back("get " + name.ToString() + (object ? " on object" : ""));
    retval = stored ? stored : CefV8Value::CreateBool(true);
    return true;
  }
  bool Set(const CefString& name, const CefRefPtr<CefV8Value>, const CefRefPtr<CefV8Value> value,
           CefString& exception) override {
    calls.push_back("set " + name.ToString());
    if (value->IsString()) {
      // Set still returns true with exception text filled in, and the test expects the script
      // assignment to throw with this text.
      exception = "no strings";
    } else {
      stored = value;
    }
    return true;
  }
  std::vector<std::string> calls;
  CefRefPtr<CefV8Value> stored;

 private:
  CEF_IMPLEMENT_REFCOUNTING(RecordingAccessor);
};

TEST_F(ScriptValues, AccessorsAnswerGetAndSet) {
  CefRefPtr<RecordingAccessor> accessor(new RecordingAccessor());
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor.get());
  // Passing an access-control setting instead of a value declares name as an accessor property
  // that is served by the object's accessor.
  ASSERT_TRUE(object->SetValue("name", V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE));
  // Nothing is stored yet, so the getter answers true.
  EXPECT_TRUE(object->GetValue("name")->GetBoolValue());
  EXPECT_TRUE(object->SetValue("name", CefV8Value::CreateInt(4), V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(object->GetValue("name")->GetIntValue(), 4);
  SetGlobal("o", object);
  EXPECT_EQ(Eval("o.name = 9; o.name")->GetIntValue(), 9);
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  // The accessor refuses the string, so the statement throws and Eval returns false along with the
  // message.
  EXPECT_FALSE(context_->Eval("o.name = 'x'", result, exception));
  ASSERT_TRUE(exception);
  EXPECT_NE(exception->GetMessage().ToString().find("no strings"), std::string::npos);
  // The calls come in order: native get, set and get, then the script set and get, then the
  // refused script set.
  EXPECT_EQ(accessor->calls,
            (std::vector<std::string>{"get name on object", "set name", "get name on object",
                                      "set name", "get name on object", "set name"}));
  // An object without an accessor has no accessor properties to declare.
  EXPECT_FALSE(CefV8Value::CreateObject(nullptr)->SetValue("name", V8_ACCESS_CONTROL_DEFAULT,
                                                           V8_PROPERTY_ATTRIBUTE_NONE));
}

// The accessor's object comes from JavaScriptCore once the native side has let go of it.
TEST_F(ScriptValues, AccessorsFindTheirObjectWhenOnlyScriptHoldsIt) {
  CefRefPtr<RecordingAccessor> accessor(new RecordingAccessor());
  {
    // The object is released at the end of the block, which leaves the global as its only holder.
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor.get());
    ASSERT_TRUE(object->SetValue("name", V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE));
    SetGlobal("held", object);
  }
  EXPECT_EQ(Eval("held.name = 3; held.name")->GetIntValue(), 3);
  // Only the script's set and get appear, and the get still received its object.
  EXPECT_EQ(accessor->calls, (std::vector<std::string>{"set name", "get name on object"}));
}

// A value handed to script more than once, or in another context, means the same there.
TEST_F(ScriptValues, ValuesReachScriptAgainAndInOtherContexts) {
  // A made number, a string from script and a made date, each set under two global names.
  CefRefPtr<CefV8Value> number = CefV8Value::CreateDouble(2.5);
  CefRefPtr<CefV8Value> text = Eval("'from script'");
  CefRefPtr<CefV8Value> date = CefV8Value::CreateDate({2012, 1, 0, 1, 0, 0, 0, 0});
  for (const char* name : {"a", "b"}) {
    SetGlobal((std::string("n") + name).c_str(), number);
    SetGlobal((std::string("t") + name).c_str(), text);
    SetGlobal((std::string("d") + name).c_str(), date);
  }
  EXPECT_TRUE(Eval("na === 2.5 && nb === 2.5 && ta === 'from script' && tb === ta")->GetBoolValue());
  // Each write of a date makes a Date of its own.
  EXPECT_TRUE(Eval("da !== db && da.getTime() === db.getTime()")->GetBoolValue());

  // jsc_context_new gives a separate context on a virtual machine of its own; the number and the
  // string must still compare equal there.
  CefRefPtr<ContextImpl> other(new ContextImpl(jsc_context_new(), nullptr));
  ASSERT_TRUE(other->Enter());
  CefRefPtr<CefV8Value> global = other->GetGlobal();
  ASSERT_TRUE(global->SetValue("n", number, V8_PROPERTY_ATTRIBUTE_NONE));
  ASSERT_TRUE(global->SetValue("t", text, V8_PROPERTY_ATTRIBUTE_NONE));
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(other->Eval("n === 2.5 && t === 'from script'", result, exception));
  EXPECT_TRUE(result->GetBoolValue());
  // Exiting returns to the fixture's context, where the earlier globals still hold their values.
  EXPECT_TRUE(other->Exit());
  EXPECT_TRUE(Eval("na === 2.5")->GetBoolValue());
}

// Handler that logs each call as name(args,), with strings as text and other values as ints. It
// records the receiver's tag and the current context. If the first argument is a string it throws
// that text; otherwise it returns the argument count.
class RecordingHandler : public CefV8Handler {
 public:
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    std::string call = name.ToString() + "(";
    for (const CefRefPtr<CefV8Value>& argument : arguments) {
      call += argument->IsString() ? argument->GetStringValue().ToString()
                                   : std::to_string(argument->GetIntValue());
      call += ",";
    }
    calls.push_back(call + ")" + (object && object->IsObject() ? " on object" : ""));
    if (object && object->HasValue("tag")) {
      receiver_tag = object->GetValue("tag")->GetStringValue().ToString();
    }
    current_context_seen = CefV8Context::GetCurrentContext();
    if (!arguments.empty() && arguments[0]->IsString()) {
      exception = arguments[0]->GetStringValue();
    } else {
      // The count becomes the result, so fn(1, 2) gives 2 and a call with one argument gives 1.
      retval = CefV8Value::CreateInt(static_cast<int>(arguments.size()));
    }
    return true;
  }
  std::vector<std::string> calls;
  std::string receiver_tag;
  CefRefPtr<CefV8Context> current_context_seen;

 private:
  CEF_IMPLEMENT_REFCOUNTING(RecordingHandler);
};

TEST_F(ScriptValues, NativeFunctionsAnswerAndThrow) {
  CefRefPtr<RecordingHandler> handler(new RecordingHandler());
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction("fn", handler.get());
  SetGlobal("fn", function);
  EXPECT_EQ(Eval("fn(1, 2)")->GetIntValue(), 2);
  EXPECT_EQ(Eval("try { fn('thrown text') } catch (e) { e.message }")->GetStringValue().ToString(),
            "thrown text");
  // Called natively with no receiver, the handler still sees an object, as the log below shows.
  CefRefPtr<CefV8Value> result = function->ExecuteFunction(nullptr, {CefV8Value::CreateInt(5)});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetIntValue(), 1);
  // A native function is not told `this`: whatever the receiver, its handler gets the global.
  SetGlobal("tag", CefV8Value::CreateString("global"));
  CefRefPtr<CefV8Value> receiver = CefV8Value::CreateObject(nullptr);
  // The receiver has no tag, so reading "global" shows that the handler got the global object
  // instead.
  ASSERT_TRUE(function->ExecuteFunction(receiver, {}));
  EXPECT_EQ(handler->receiver_tag, "global");
  // Every call logs " on object", including the native calls made with a null receiver and with an
  // explicit one.
  EXPECT_EQ(handler->calls,
            (std::vector<std::string>{"fn(1,2,) on object", "fn(thrown text,) on object",
                                      "fn(5,) on object", "fn() on object"}));
  // The handler ran with the fixture's context as the current one.
  EXPECT_EQ(handler->current_context_seen.get(), static_cast<CefV8Context*>(context_.get()));
}

// A handler's exception text reaches script whole, as an Error, with or without NUL.
TEST_F(ScriptValues, ThrownTextsKeepTheirNul) {
  CefRefPtr<RecordingHandler> handler(new RecordingHandler());
  SetGlobal("fn", CefV8Value::CreateFunction("fn", handler.get()));
  // The wrapper returns the message only when the thrown value is an Error; any other throw gives
  // false and fails the comparison.
  const char kThrow[] =
      "(text => { try { fn(text); } catch (e) { return e instanceof Error && e.message; } })";
  // No NUL; NUL in the middle and at the end; a string that is only a NUL.
  for (const std::u16string& text :
       {std::u16string(u"plain"), std::u16string(u"nul\0inside\0", 11), std::u16string(1, 0)}) {
    CefRefPtr<CefV8Value> thrown = Eval(kThrow)->ExecuteFunction(
        nullptr, {CefV8Value::CreateString(CefString(text))});
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->GetStringValue().ToString16(), text);
  }
}

TEST_F(ScriptValues, ScriptFunctionsRunWithTheirReceiver) {
  // With no receiver, this && this.tag gives undefined, and the result would be "undefined!".
  CefRefPtr<CefV8Value> function = Eval("(function (a) { return (this && this.tag) + a; })");
  CefRefPtr<CefV8Value> receiver = CefV8Value::CreateObject(nullptr);
  receiver->SetValue("tag", CefV8Value::CreateString("r"), V8_PROPERTY_ATTRIBUTE_NONE);
  CefRefPtr<CefV8Value> with = function->ExecuteFunctionWithContext(
      context_.get(), receiver, {CefV8Value::CreateString("!")});
  ASSERT_TRUE(with);
  EXPECT_EQ(with->GetStringValue().ToString(), "r!");

  CefRefPtr<CefV8Value> thrower = Eval("(function () { throw new Error('boom'); })");
  // The throwing function answers null, and its error is stored on the function value.
  EXPECT_FALSE(thrower->ExecuteFunction(nullptr, {}));
  ASSERT_TRUE(thrower->HasException());
  EXPECT_EQ(thrower->GetException()->GetMessage().ToString(), "boom");
  // The exception went onto the function value: the context itself is left clean.
  EXPECT_EQ(Eval("1")->GetIntValue(), 1);
}

TEST_F(ScriptValues, EvalReportsWhatWasThrown) {
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  // The syntax error makes Eval fail with no result and a non-empty message.
  EXPECT_FALSE(context_->Eval("var i = ;", result, exception));
  EXPECT_FALSE(result);
  ASSERT_TRUE(exception);
  EXPECT_FALSE(exception->GetMessage().empty());
  // The same out-parameters are reused, so a successful Eval must clear the exception from the
  // failed one.
  EXPECT_TRUE(context_->Eval("var i = 0;", result, exception));
  EXPECT_FALSE(exception);
  EXPECT_EQ(Eval("i")->GetIntValue(), 0);
}

// A frame's function and accessor object, kept by another frame of the same page (a context on
// the same virtual machine) after the frame's context was released, or after it is gone too.
TEST_F(ScriptValues, FunctionsAndAccessorsOfAReleasedContextThrow) {
  // Runs once with the frame's context only invalidated, and once with it destroyed as well.
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "context gone" : "context released");
    CefRefPtr<RecordingHandler> handler(new RecordingHandler());
    CefRefPtr<RecordingAccessor> accessor(new RecordingAccessor());
    // The frame's context shares the fixture's virtual machine, so its values can be used from the
    // fixture's context.
    CefRefPtr<ContextImpl> frame(new ContextImpl(
        jsc_context_new_with_virtual_machine(jsc_context_get_virtual_machine(context_->script())),
        nullptr));
    // Weak pointer that shows whether the frame's JSC context was really freed in the gone case.
    engine::GObjectWeakPtr<JSCContext> frame_script(frame->script());
    ASSERT_TRUE(frame->Enter());
    {
      CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor.get());
      ASSERT_TRUE(object->SetValue("name", V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE));
      // The objects are made in the entered frame, but SetGlobal stores them on the fixture's
      // global, so the fixture's context keeps them.
      SetGlobal("kept", object);
      SetGlobal("fn", CefV8Value::CreateFunction("fn", handler.get()));
    }
    ASSERT_TRUE(frame->Exit());
    const char kCalls[] =
        "[fn, () => kept.name, () => { kept.name = 2; }].map(call => {"
        "  try { return String(call()); } catch (e) { return e.message; } }).join()";
    // While the frame is valid, fn returns its argument count 0, the getter answers true because
    // nothing is stored yet, and the assignment's arrow function gives undefined.
    EXPECT_EQ(Eval(kCalls)->GetStringValue().ToString(), "0,true,undefined");

    // After the release, all three calls must throw without reaching the handler or the accessor.
    frame->Invalidate();
    if (gone) {
      // Whatever the calls kept of the frame goes too.
      handler->current_context_seen = nullptr;
      accessor->stored = nullptr;
      frame = nullptr;
      EXPECT_FALSE(frame_script.Get());
    }
    EXPECT_EQ(Eval(kCalls)->GetStringValue().ToString(),
              "Context released,Context released,Context released");
    // The logs hold only the calls made before the release.
    EXPECT_EQ(handler->calls, std::vector<std::string>{"fn() on object"});
    EXPECT_EQ(accessor->calls, (std::vector<std::string>{"get name on object", "set name"}));
    // The calling context is left clean.
    EXPECT_EQ(Eval("1")->GetIntValue(), 1);
  }
}

TEST_F(ScriptValues, ExitOnlyLeavesTheInnermostContext) {
  // Entering a second context nests it above the fixture's context.
  CefRefPtr<ContextImpl> other(new ContextImpl(jsc_context_new(), nullptr));
  ASSERT_TRUE(other->Enter());
  EXPECT_EQ(CefV8Context::GetCurrentContext().get(), static_cast<CefV8Context*>(other.get()));
  // Exiting a context that is not the innermost one fails, and the other context stays the
  // innermost.
  EXPECT_FALSE(context_->Exit());
  EXPECT_TRUE(other->Exit());
  EXPECT_EQ(CefV8Context::GetCurrentContext().get(), static_cast<CefV8Context*>(context_.get()));
  // Once invalidated, the context reports itself invalid and refuses to be entered.
  other->Invalidate();
  EXPECT_FALSE(other->IsValid());
  EXPECT_FALSE(other->Enter());
}

// With no current context, ints, strings and dates can still be made, but objects, arrays and
// functions cannot, and the refusals for objects and arrays are logged.
TEST(ScriptValuesWithoutContext, OnlyPrimitivesAreMade) {
  EXPECT_FALSE(CefV8Context::GetCurrentContext());
  EXPECT_TRUE(CefV8Value::CreateInt(3)->IsInt());
  EXPECT_TRUE(CefV8Value::CreateString("s")->IsString());
  EXPECT_TRUE(CefV8Value::CreateDate(CefTime{2012, 1, 0, 1})->IsDate());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CefV8Value::CreateObject(nullptr));
  EXPECT_FALSE(CefV8Value::CreateArray(1));
  EXPECT_FALSE(CefV8Value::CreateFunction("f", nullptr));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("CreateObject: no entered or running context"), std::string::npos) << log;
  EXPECT_NE(log.find("CreateArray: no entered or running context"), std::string::npos) << log;
}

TEST(Time, DeltaAndConversions) {
  const CefTime from{2012, 1, 0, 1, 0, 0, 0, 0};
  // `to` is one day, one second and 500 ms after `from`, so the delta is 86401500 ms.
  const CefTime to{2012, 1, 0, 2, 0, 0, 1, 500};
  long long delta = 0;
  ASSERT_TRUE(cef_time_delta(&from, &to, &delta));
  EXPECT_EQ(delta, 86401500);
  // A default-constructed CefTime is not a usable time, so the delta fails.
  CefTime invalid;
  EXPECT_FALSE(cef_time_delta(&invalid, &to, &delta));
  CefTime now;
  ASSERT_TRUE(cef_time_now(&now));
  EXPECT_GE(now.year, 2024);
}

}  // namespace
