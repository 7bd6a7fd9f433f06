// Wall-clock time in calendar form (UTC), as the value API's dates use it.
#pragma once

struct CefTime {
  int year = 0;          // four digits
  int month = 0;         // 1 to 12
  int day_of_week = 0;   // 0 (Sunday) to 6
  int day_of_month = 0;  // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Current UTC time; returns 1 on success, 0 on failure.
int cef_time_now(CefTime* time);
// Milliseconds from `from` to `to` in *delta; returns 0 when either time is invalid.
int cef_time_delta(const CefTime* from, const CefTime* to, long long* delta);
// Seconds since the Unix epoch as a double, and back; 1 on success.
int cef_time_to_doublet(const CefTime* time, double* seconds);
int cef_time_from_doublet(double seconds, CefTime* time);
