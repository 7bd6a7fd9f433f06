/*
 * Turns text into pixels on a page and reads it back from a painted frame. ReportingPage adds a
 * fixed canvas, kReportRows rows high and as wide as the view, whose report(text) paints each
 * UTF-16 unit as one pixel, high byte in red, low byte in green and kMarker in blue. ReadReport
 * walks the frame row by row and stops at the first pixel without that blue. It then turns the
 * units into UTF-8.
 */
#include "page_report.h"

namespace {

// A unit is a pixel rgb(unit >> 8, unit & 255, kMarker); the first pixel without the marker
// ends the text.
constexpr int kMarker = 90;

}  // namespace

std::string ReportingPage(const std::string& body, const std::string& script) {
  return HtmlPage(
      "<!doctype html><html><body style='margin:0;background:#fff'>" + body +
      "<canvas id=reportCanvas style='position:fixed;left:0;top:0;pointer-events:none;"
      "z-index:2147483647'></canvas><script>"
      "reportCanvas.width = innerWidth; reportCanvas.height = " + std::to_string(kReportRows) + ";"
      "function report(text) {"
      "  const c = reportCanvas, g = c.getContext('2d');"
      "  g.clearRect(0, 0, c.width, c.height);"
      "  for (let i = 0; i < text.length && i < c.width * c.height; ++i) {"
      "    const unit = text.charCodeAt(i);"
      "    g.fillStyle = 'rgb(' + (unit >> 8) + ',' + (unit & 255) + '," + std::to_string(kMarker) + ")';"
      "    g.fillRect(i % c.width, Math.floor(i / c.width), 1, 1);"
      "  }"
      "}"
      "</script><script>" + script + "</script></body></html>");
}

std::string ReadReport(const std::vector<std::uint8_t>& frame, int width) {
  std::u16string units;
  // Bounded by both the report area and the frame's size, so an empty frame gives empty text.
  for (std::size_t i = 0; i < std::size_t(width) * kReportRows && 4 * i + 3 < frame.size(); ++i) {
    const std::uint8_t* pixel = &frame[4 * i];
    // The page's white background (blue 255) ends the text here.
    if (pixel[2] != kMarker) break;
    units += char16_t(pixel[0] << 8 | pixel[1]);
  }
  std::string utf8;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t code = units[i];
    // A pair D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a high surrogate with
    // nothing after it is encoded as it stands.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size()) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    // UTF-8 by range: for example 0xE9 becomes the bytes C3 A9.
    if (code < 0x80) {
      utf8 += char(code);
    } else if (code < 0x800) {
      utf8 += char(0xC0 | code >> 6), utf8 += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      utf8 += char(0xE0 | code >> 12), utf8 += char(0x80 | ((code >> 6) & 0x3F)),
          utf8 += char(0x80 | (code & 0x3F));
    } else {
      utf8 += char(0xF0 | code >> 18), utf8 += char(0x80 | ((code >> 12) & 0x3F)),
          utf8 += char(0x80 | ((code >> 6) & 0x3F)), utf8 += char(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}
