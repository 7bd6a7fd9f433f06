// One window showing one page, or several tiled: pumps the library once per display frame, draws
// its frames, forwards input and answers what the pages ask.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "arguments.h"
#include "audio_output.h"
#include "cursors.h"
#include "echo_queries.h"
#include "frame_texture.h"
#include "input.h"
#include "library_loader.h"
#include "page_events.h"
#include "tiling.h"
#include "view_calls.h"

class Viewer {
 public:
  Viewer(const QuorvaneApi& api, const ViewerOptions& options, SDL_Window* window,
         SDL_Renderer* renderer);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Starts the pages and runs until the user quits; then stops the library. Returns the exit
  // status.
  int Run();

 private:
  // One page in its tile: the main view for the first page, a created view for each other.
  struct Pane {
    Pane(const ViewCalls& view, SDL_Renderer* renderer, bool transparent, SDL_Window* window,
         Cursors& cursors, std::string address);

    ViewCalls view;
    FrameTexture texture;
    PageEvents events;
    EchoQueries queries;
    Tile tile;  // where it shows, in window coordinates
    bool fresh = false;  // a frame came since the window was last drawn
    double zoom = 1.0;
  };

  static void OnFrame(const QUORV_Frame* frame, void* pane);
  static void OnAudio(const std::int16_t* samples, std::int32_t frames, std::int32_t channels,
                      std::int32_t sample_rate, void* self);

  void SaveDownloadsIn(const std::string& directory);
  // Makes a view for each page past the first; false when the library made none.
  bool CreateViews();
  void Handle(const SDL_Event& event);
  bool HandleShortcut(const SDL_KeyboardEvent& key);
  // Follows the window's size and pixel density: tiles the views again.
  void FitViews();
  // The window's title and text input follow the page with the keyboard.
  void FollowKeyboardPage();
  void Draw();

  const QuorvaneApi& api_;
  const ViewerOptions options_;
  SDL_Window* const window_;
  SDL_Renderer* const renderer_;
  Cursors cursors_;
  std::vector<std::unique_ptr<Pane>> panes_;
  TiledInput input_;
  std::unique_ptr<AudioOutput> audio_;

  int width_ = 0;  // the window's size, as last tiled
  int height_ = 0;
  double scale_ = 0;
  bool running_ = true;
  bool redraw_ = true;
  bool wants_address_ = false;
  std::string title_shown_;
  bool text_input_ = false;
  SDL_Rect text_input_rect_{};  // where the input method was told the caret is
};
