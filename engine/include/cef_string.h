// The engine's string: UTF-16 to whoever asks for it, as the API has it, but kept in the form it
// was made from. Text crosses processes as UTF-8, megabytes of it at times, so a string made from
// UTF-8 stays UTF-8 until someone asks for UTF-16; copies share their text, which never changes.
#pragma once

#include <memory>
#include <string>

class CefString {
 public:
  CefString() = default;
  // UTF-8 in; a null pointer gives the empty string; malformed bytes become U+FFFD.
  CefString(const char* utf8);
  CefString(const std::string& utf8);
  CefString(std::string&& utf8);
  CefString(std::u16string utf16);
  CefString(const char16_t* utf16);

  // UTF-8 out; unpaired surrogates become U+FFFD.
  std::string ToString() const;
  // The same UTF-8 without a copy, shared with this string.
  std::shared_ptr<const std::string> ToSharedString() const;
  const std::u16string& ToString16() const;
  bool empty() const;
  // In UTF-16 units.
  std::size_t length() const { return ToString16().size(); }
  void clear() { text_.reset(); }

  friend bool operator==(const CefString& a, const CefString& b);
  friend bool operator!=(const CefString& a, const CefString& b) { return !(a == b); }
  friend bool operator<(const CefString& a, const CefString& b) {
    return a.ToString16() < b.ToString16();
  }

 private:
  class Text;
  // Valid UTF-8 is kept as it is; anything else is converted at once, U+FFFD and all.
  static std::shared_ptr<const Text> FromUtf8(std::string utf8);

  std::shared_ptr<const Text> text_;
};

namespace cef_string {
std::u16string Utf8ToUtf16(const char* data, std::size_t size);
std::string Utf16ToUtf8(const char16_t* data, std::size_t size);
// True when the bytes are UTF-8 without a malformed sequence; NUL is a character like any other.
bool IsValidUtf8(const char* data, std::size_t size);
}  // namespace cef_string
