// The page's frames in a streaming texture, updated only where they changed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "quorvane.h"
#include "sdl_handles.h"

class FrameTexture {
 public:
  // `blended`: frames carry real alpha and are drawn over what is already there.
  FrameTexture(SDL_Renderer* renderer, bool blended);

  // Takes the frame's dirty rectangle; a frame of a new size makes a new texture.
  void Upload(const QUORV_Frame& frame);
  // Stretches the last frame over `where` in output pixels (null: the whole output); nothing
  // before the first frame.
  void Draw(const SDL_Rect* where) const;

 private:
  bool MakeTexture(int width, int height);

  SDL_Renderer* const renderer_;
  const bool blended_;
  TexturePtr texture_;
  int width_ = 0;
  int height_ = 0;
  // Renderers without custom blend modes (SDL's software one) blend straight alpha: frames then
  // lose their premultiplication on the way in, through this buffer.
  bool straight_alpha_ = false;
  std::vector<std::uint8_t> straight_;
};
