/*
 * Steps the float ratio up one float at a time until truncated width times scale reaches pixels.
 */
#include "window_scale.h"

#include <cmath>

double WindowScale(int width, int pixels) {
  if (width <= 0 || pixels <= 0) return 1;
  float scale = float(pixels) / float(width);
  while (int(float(width) * scale) < pixels) scale = std::nextafter(scale, HUGE_VALF);
  // Widening the float to double is exact, so casting back recovers the same scale.
  return scale;
}
