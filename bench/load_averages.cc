/*
 * Parses /proc/loadavg, opened close-on-exec, into three doubles and formats them to two decimals;
 * a partial parse zeroes all three.
 */
#include "load_averages.h"

#include <cstdio>

std::string LoadAverages() {
  double one = 0, five = 0, fifteen = 0;
  if (FILE* file = std::fopen("/proc/loadavg", "re")) {
    if (std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen) != 3) one = five = fifteen = 0;
    std::fclose(file);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
  return text;
}
