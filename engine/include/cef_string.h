// The engine's UTF-16 string, converted from and to UTF-8 at the edges.
#pragma once

#include <string>

class CefString {
 public:
  CefString() = default;
  // UTF-8 in; a null pointer gives the empty string; malformed bytes become U+FFFD.
  CefString(const char* utf8);
  CefString(const std::string& utf8);
  CefString(std::u16string utf16) : text_(std::move(utf16)) {}
  CefString(const char16_t* utf16) : text_(utf16 ? utf16 : u"") {}

  // UTF-8 out; unpaired surrogates become U+FFFD.
  std::string ToString() const;
  const std::u16string& ToString16() const { return text_; }
  bool empty() const { return text_.empty(); }
  std::size_t length() const { return text_.size(); }
  void clear() { text_.clear(); }

  friend bool operator==(const CefString& a, const CefString& b) { return a.text_ == b.text_; }
  friend bool operator!=(const CefString& a, const CefString& b) { return a.text_ != b.text_; }
  friend bool operator<(const CefString& a, const CefString& b) { return a.text_ < b.text_; }

 private:
  std::u16string text_;
};

namespace cef_string {
std::u16string Utf8ToUtf16(const char* data, std::size_t size);
std::string Utf16ToUtf8(const char16_t* data, std::size_t size);
}  // namespace cef_string
