// One window showing one page: pumps the library once per display frame, draws its frames,
// forwards input and answers what the page asks.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "arguments.h"
#include "audio_output.h"
#include "echo_queries.h"
#include "frame_texture.h"
#include "library_loader.h"
#include "page_events.h"

class Viewer {
 public:
  Viewer(const QuorvaneApi& api, const ViewerOptions& options, SDL_Window* window,
         SDL_Renderer* renderer);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Starts the page and runs until the user quits; then stops the library. Returns the exit
  // status.
  int Run();

 private:
  static void OnFrame(const QUORV_Frame* frame, void* self);
  static void OnAudio(const std::int16_t* samples, std::int32_t frames, std::int32_t channels,
                      std::int32_t sample_rate, void* self);

  void Handle(const SDL_Event& event);
  bool HandleShortcut(const SDL_KeyboardEvent& key);
  // Follows the window's size and pixel density.
  void FitView();
  void Draw();

  const QuorvaneApi& api_;
  const ViewerOptions options_;
  SDL_Window* const window_;
  SDL_Renderer* const renderer_;
  FrameTexture texture_;
  PageEvents events_;
  EchoQueries queries_;
  std::unique_ptr<AudioOutput> audio_;

  int width_ = 0;  // the view's size, as last set
  int height_ = 0;
  double scale_ = 0;
  bool running_ = true;
  bool redraw_ = true;
  bool wants_address_ = false;
};
