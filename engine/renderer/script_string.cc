#include "script_string.h"

#include <memory>
#include <string_view>

#include "gobject_ptr.h"
#include "v8_context.h"

namespace engine {
namespace renderer {
namespace {

using Bytes = std::unique_ptr<GBytes, decltype(&g_bytes_unref)>;

// Builds the Error in script: jsc_context_throw takes a C string, which ends at the first NUL.
constexpr char kThrower[] = "(function (message) { throw new Error(message); })";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a one-letter JSON escape stands for; '"', '\\' and '/' stand for themselves.
char16_t Unescaped(char escape) {
  switch (escape) {
    case 'b':
      return u'\b';
    case 'f':
      return u'\f';
    case 'n':
      return u'\n';
    case 'r':
      return u'\r';
    case 't':
      return u'\t';
    default:
      return static_cast<char16_t>(escape);
  }
}

// The UTF-16 units of a JSON string literal as JavaScriptCore writes one: UTF-8 with escapes,
// lone surrogates among them. Empty when `json` is not such a literal.
std::u16string DecodeJsonString(std::string_view json) {
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') return {};
  json = json.substr(1, json.size() - 2);
  std::u16string units;
  std::size_t plain = 0;  // start of the bytes not decoded yet
  for (std::size_t i = 0; i < json.size();) {
    if (json[i] != '\\') {
      ++i;
      continue;
    }
    units += cef_string::Utf8ToUtf16(json.data() + plain, i - plain);
    if (i + 1 == json.size()) return {};
    const char escape = json[i + 1];
    i += 2;
    if (escape != 'u') {
      units += Unescaped(escape);
    } else {
      if (json.size() - i < 4) return {};
      int unit = 0;
      for (const std::size_t end = i + 4; i < end; ++i) {
        const int digit = HexDigit(json[i]);
        if (digit < 0) return {};
        unit = unit << 4 | digit;
      }
      units += static_cast<char16_t>(unit);
    }
    plain = i;
  }
  return units + cef_string::Utf8ToUtf16(json.data() + plain, json.size() - plain);
}

}  // namespace

CefString StringFromScript(JSCValue* string) {
  if (GBytes* converted = jsc_value_to_string_as_bytes(string)) {
    Bytes bytes(converted, &g_bytes_unref);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return CefString(std::string(data ? data : "", size));
  }
  // No UTF-8 for a lone surrogate; JSON escapes it, and JSON of a string is a plain conversion
  // that page script cannot change.
  std::unique_ptr<char, decltype(&g_free)> json(jsc_value_to_json(string, 0), &g_free);
  return CefString(json ? DecodeJsonString(json.get()) : std::u16string());
}

// The bytes handed to JavaScriptCore are the string's own, shared until it has read them.
JSCValue* StringToScript(JSCContext* context, const CefString& text) {
  auto* utf8 = new std::shared_ptr<const std::string>(text.ToSharedString());
  Bytes bytes(g_bytes_new_with_free_func((*utf8)->data(), (*utf8)->size(),
                                         [](gpointer shared) {
                                           delete static_cast<std::shared_ptr<const std::string>*>(
                                               shared);
                                         },
                                         utf8),
              &g_bytes_unref);
  return jsc_value_new_string_from_bytes(context, bytes.get());
}

void ThrowText(JSCContext* context, const CefString& text) {
  if (text.ToString16().find(u'\0') == std::u16string::npos) {
    jsc_context_throw(context, text.ToString().c_str());
    return;
  }
  GObjectPtr<JSCValue> thrower(ContextImpl::EngineFunction(context, kThrower));
  if (!thrower) return;  // what kept script from running is thrown instead
  GObjectPtr<JSCValue> message(StringToScript(context, text));
  // The call throws, which leaves the Error as the context's exception.
  GObjectPtr<JSCValue> result(
      jsc_value_function_call(thrower.get(), JSC_TYPE_VALUE, message.get(), G_TYPE_NONE));
}

}  // namespace renderer
}  // namespace engine
