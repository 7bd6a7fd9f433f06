/*
 * Converts CefTime between broken-down UTC fields and milliseconds since the epoch, through timegm
 * and gmtime_r. The exported functions check their pointers, convert, and return 1 on success or 0
 * on failure.
 */
#include <sys/time.h>

#include <cmath>
#include <ctime>

#include "cef_time.h"

namespace {

// Checks field ranges only: day 31 of a 30-day month passes, and timegm then rolls it into the
// next month.
bool IsValid(const CefTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day_of_month >= 1 && t.day_of_month <= 31 &&
         t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
         t.second <= 60 && t.millisecond >= 0 && t.millisecond < 1000;
}

// Milliseconds since the epoch.
bool ToMilliseconds(const CefTime& t, long long* ms) {
  if (!IsValid(t)) return false;
  std::tm parts = {};
  parts.tm_year = t.year - 1900;
  parts.tm_mon = t.month - 1;
  parts.tm_mday = t.day_of_month;
  parts.tm_hour = t.hour;
  parts.tm_min = t.minute;
  parts.tm_sec = t.second;
  *ms = static_cast<long long>(timegm(&parts)) * 1000 + t.millisecond;
  return true;
}

bool FromMilliseconds(long long ms, CefTime* t) {
  // Rounds toward negative infinity so that the millisecond part stays in 0..999: -1500 gives -2
  // seconds and 500 ms.
  const long long seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm parts = {};
  if (!gmtime_r(&whole, &parts)) return false;
  t->year = parts.tm_year + 1900;
  t->month = parts.tm_mon + 1;
  // ToMilliseconds ignores day_of_week, so only this direction fills it.
  t->day_of_week = parts.tm_wday;
  t->day_of_month = parts.tm_mday;
  t->hour = parts.tm_hour;
  t->minute = parts.tm_min;
  t->second = parts.tm_sec;
  t->millisecond = static_cast<int>(ms - seconds * 1000);
  return true;
}

}  // namespace

int cef_time_now(CefTime* time) {
  if (!time) return 0;
  timeval now;
  if (gettimeofday(&now, nullptr) != 0) return 0;
  // Microseconds are cut to whole milliseconds.
  return FromMilliseconds(static_cast<long long>(now.tv_sec) * 1000 + now.tv_usec / 1000, time);
}

int cef_time_delta(const CefTime* from, const CefTime* to, long long* delta) {
  long long a = 0;
  long long b = 0;
  if (!from || !to || !delta || !ToMilliseconds(*from, &a) || !ToMilliseconds(*to, &b)) return 0;
  *delta = b - a;
  return 1;
}

int cef_time_to_doublet(const CefTime* time, double* seconds) {
  long long ms = 0;
  if (!time || !seconds || !ToMilliseconds(*time, &ms)) return 0;
  *seconds = static_cast<double>(ms) / 1000.0;
  return 1;
}

int cef_time_from_doublet(double seconds, CefTime* time) {
  if (!time || !std::isfinite(seconds)) return 0;
  // Rounds to the nearest millisecond: 2.0016 s gives floor(2002.1), so 2002 ms.
  return FromMilliseconds(static_cast<long long>(std::floor(seconds * 1000.0 + 0.5)), time);
}
