/*
 * Keeps the page's latest frame in one streaming RGBA texture: Upload recreates it when the frame
 * size changes and copies only the dirty rectangle, and Draw stretches it onto the renderer.
 * Blended frames use a premultiplied blend mode; where the renderer refuses it, dirty pixels are
 * unpremultiplied into a scratch buffer and drawn with ordinary alpha blending.
 */
#include "frame_texture.h"

#include <algorithm>
#include <cstdio>

namespace {

// Frames are premultiplied: the page's colour is added to what shows through it.
const SDL_BlendMode kPremultipliedBlend = SDL_ComposeCustomBlendMode(
    SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
    SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);

std::uint8_t Unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
  // Rounds to nearest and clamps at 255: colour 100 at alpha 128 gives (25500 + 64) / 128 = 199;
  // alpha 0 gives 0.
  return alpha == 0 ? 0 : std::uint8_t(std::min(255, (colour * 255 + alpha / 2) / alpha));
}

}  // namespace

FrameTexture::FrameTexture(SDL_Renderer* renderer, bool blended)
    : renderer_(renderer), blended_(blended) {}

bool FrameTexture::MakeTexture(int width, int height) {
  texture_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                   SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!texture_) {
    std::fprintf(stderr, "quorvane-view: no %dx%d texture: %s\n", width, height, SDL_GetError());
    // A failed texture leaves texture_ null, so the next Upload tries again and Draw draws
    // nothing.
    width_ = height_ = 0;
    return false;
  }
  width_ = width;
  height_ = height;
  // Frames are only scaled while a resize is on its way, or at a scale given by hand.
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeLinear);
  if (!blended_) {
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  } else if (SDL_SetTextureBlendMode(texture_.get(), kPremultipliedBlend) != 0) {
    straight_alpha_ = true;
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
  }
  return true;
}

void FrameTexture::Upload(const QUORV_Frame& frame) {
  if ((frame.width != width_ || frame.height != height_ || !texture_) &&
      !MakeTexture(frame.width, frame.height)) {
    return;
  }
  const SDL_Rect dirty{frame.dirty_x, frame.dirty_y, frame.dirty_width, frame.dirty_height};
  // Points at the dirty rectangle's first pixel, 4 bytes each: at x 10, y 2 with stride 5120, the
  // offset is 2 * 5120 + 40 = 10280.
  const std::uint8_t* first = frame.pixels + std::size_t(dirty.y) * std::size_t(frame.stride) +
                              std::size_t(dirty.x) * 4;
  if (!straight_alpha_) {
    SDL_UpdateTexture(texture_.get(), &dirty, first, frame.stride);
    return;
  }
  // The scratch buffer is packed, so its pitch is the dirty width times 4, not the frame's stride.
  const std::size_t row_bytes = std::size_t(dirty.w) * 4;
  straight_.resize(row_bytes * std::size_t(dirty.h));
  for (int y = 0; y < dirty.h; ++y) {
    const std::uint8_t* in = first + std::size_t(y) * std::size_t(frame.stride);
    std::uint8_t* out = straight_.data() + std::size_t(y) * row_bytes;
    for (std::size_t i = 0; i < row_bytes; i += 4) {
      const std::uint8_t alpha = in[i + 3];
      out[i] = Unpremultiply(in[i], alpha);
      out[i + 1] = Unpremultiply(in[i + 1], alpha);
      out[i + 2] = Unpremultiply(in[i + 2], alpha);
      out[i + 3] = alpha;
    }
  }
  SDL_UpdateTexture(texture_.get(), &dirty, straight_.data(), int(row_bytes));
}

void FrameTexture::Draw(const SDL_Rect* where) const {
  if (texture_) SDL_RenderCopy(renderer_, texture_.get(), nullptr, where);
}
