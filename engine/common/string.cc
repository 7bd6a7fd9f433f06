#include "cef_string.h"

#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cef_string {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Copy the run of ASCII code units at the start of `in` to `out` and return its length. Most
// texts are ASCII, and a message may carry megabytes of them: sixteen units at a time where the
// processor has SSE2, one at a time for what is left.
std::size_t CopyAsciiRun(const unsigned char* in, std::size_t size, char16_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (_mm_movemask_epi8(bytes) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < size && in[i] < 0x80; ++i) out[i] = in[i];
  return i;
}

std::size_t CopyAsciiRun(const char16_t* in, std::size_t size, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const __m128i low_units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i high_units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
    const __m128i beyond = _mm_and_si128(_mm_or_si128(low_units, high_units), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, zero)) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low_units, high_units));
  }
#endif
  for (; i < size && in[i] < 0x80; ++i) out[i] = static_cast<char>(in[i]);
  return i;
}

// The length of the run of ASCII bytes at the start of `in`: 64 bytes at a time where the processor
// has SSE2, so that checking megabytes costs little more than reading them.
std::size_t AsciiRunLength(const unsigned char* in, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const auto load = [in](std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
  };
  for (; i + 64 <= size; i += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(load(i), load(i + 16)),
                                     _mm_or_si128(load(i + 32), load(i + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
#endif
  while (i < size && in[i] < 0x80) ++i;
  return i;
}

// Decodes one code point at data[i], advancing i; malformed input yields U+FFFD and
// skips one byte, so that no valid sequence after it is lost.
char32_t DecodeUtf8(const unsigned char* data, std::size_t size, std::size_t& i) {
  const unsigned char lead = data[i];
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length;
  char32_t code;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (size - i < length) {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(data[i + k])) {
      ++i;
      return kReplacement;
    }
    code = (code << 6) | (data[i + k] & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return code;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(const char* data, std::size_t size) {
  // No sequence yields more UTF-16 units than it has bytes, so the size is an upper bound.
  std::u16string out(size, u'\0');
  std::size_t length = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size;) {
    const std::size_t run = CopyAsciiRun(bytes + i, size - i, &out[length]);
    length += run;
    i += run;
    if (i == size) break;
    const char32_t code = DecodeUtf8(bytes, size, i);
    if (code < 0x10000) {
      out[length++] = static_cast<char16_t>(code);
    } else {
      out[length++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out[length++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  out.resize(length);
  return out;
}

std::string Utf16ToUtf8(const char16_t* data, std::size_t size) {
  std::string out(size, '\0');
  const std::size_t ascii = CopyAsciiRun(data, size, &out[0]);
  out.resize(ascii);
  if (ascii == size) return out;
  out.reserve(size);
  for (std::size_t i = ascii; i < size; ++i) {
    const char16_t unit = data[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < size && data[i + 1] >= 0xDC00 &&
        data[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (data[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

bool IsValidUtf8(const char* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size;) {
    i += AsciiRunLength(bytes + i, size - i);
    if (i == size) break;
    const std::size_t lead = i;
    // A malformed sequence gives U+FFFD and moves one byte on; the character itself, three.
    if (DecodeUtf8(bytes, size, i) == kReplacement && i == lead + 1) return false;
  }
  return true;
}

}  // namespace cef_string

// Both forms of one text: the one it was made from, and the other once someone asks for it.
class CefString::Text {
 public:
  explicit Text(std::string utf8) : made_from_utf8_(true), utf8_(std::move(utf8)) {}
  explicit Text(std::u16string utf16) : made_from_utf8_(false), utf16_(std::move(utf16)) {}

  bool made_from_utf8() const { return made_from_utf8_; }
  bool empty() const { return made_from_utf8_ ? utf8_.empty() : utf16_.empty(); }
  const std::string& Utf8() const {
    if (!made_from_utf8_) {
      std::call_once(other_made_, [this] {
        utf8_ = cef_string::Utf16ToUtf8(utf16_.data(), utf16_.size());
      });
    }
    return utf8_;
  }
  const std::u16string& Utf16() const {
    if (made_from_utf8_) {
      std::call_once(other_made_, [this] {
        utf16_ = cef_string::Utf8ToUtf16(utf8_.data(), utf8_.size());
      });
    }
    return utf16_;
  }

 private:
  const bool made_from_utf8_;
  mutable std::string utf8_;
  mutable std::u16string utf16_;
  mutable std::once_flag other_made_;
};

std::shared_ptr<const CefString::Text> CefString::FromUtf8(std::string utf8) {
  if (utf8.empty()) return nullptr;
  if (cef_string::IsValidUtf8(utf8.data(), utf8.size())) {
    return std::make_shared<const Text>(std::move(utf8));
  }
  return std::make_shared<const Text>(cef_string::Utf8ToUtf16(utf8.data(), utf8.size()));
}

CefString::CefString(const char* utf8) : text_(utf8 ? FromUtf8(utf8) : nullptr) {}

CefString::CefString(const std::string& utf8) : text_(FromUtf8(utf8)) {}

CefString::CefString(std::string&& utf8) : text_(FromUtf8(std::move(utf8))) {}

CefString::CefString(std::u16string utf16)
    : text_(utf16.empty() ? nullptr : std::make_shared<const Text>(std::move(utf16))) {}

CefString::CefString(const char16_t* utf16)
    : CefString(utf16 ? std::u16string(utf16) : std::u16string()) {}

std::string CefString::ToString() const { return text_ ? text_->Utf8() : std::string(); }

std::shared_ptr<const std::string> CefString::ToSharedString() const {
  if (!text_) return std::make_shared<const std::string>();
  return std::shared_ptr<const std::string>(text_, &text_->Utf8());
}

const std::u16string& CefString::ToString16() const {
  static const std::u16string kEmpty;
  return text_ ? text_->Utf16() : kEmpty;
}

bool CefString::empty() const { return !text_ || text_->empty(); }

bool operator==(const CefString& a, const CefString& b) {
  if (a.empty() || b.empty()) return a.empty() == b.empty();
  // Valid UTF-8 and UTF-16 without lone surrogates map one to one, so two texts made from UTF-8
  // are equal exactly when their bytes are.
  if (a.text_->made_from_utf8() && b.text_->made_from_utf8()) {
    return a.text_->Utf8() == b.text_->Utf8();
  }
  return a.ToString16() == b.ToString16();
}
