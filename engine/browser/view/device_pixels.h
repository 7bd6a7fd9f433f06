// The size WebKit gives a view side in device pixels. It multiplies the side by the device scale
// in single precision and drops the fraction; frames come at exactly that size. In double
// precision the product lands on the other side of a whole number at some scales: 100 × 1.15 is
// 114.99999999999999 there (114), and 115 in single precision, which is what WebKit draws.
#pragma once

namespace engine {

// `view_pixels` from 0 to a few tens of thousands (sizes are bounded well before they reach this);
// `scale` as the view's scale, of which WebKit keeps a float.
inline int DevicePixels(int view_pixels, double scale) {
  const float device = float(view_pixels) * float(scale);
  return int(device);
}

}  // namespace engine
