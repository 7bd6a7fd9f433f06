#include "viewer.h"

#include <cstdio>
#include <string>

#include "address_prompt.h"
#include "checkerboard.h"
#include "input.h"
#include "page_address.h"
#include "shortcuts.h"
#include "window_scale.h"

namespace {

// Without vsync (Xvfb, some drivers) the loop still keeps to a display's pace.
constexpr Uint64 kFrameMicroseconds = 1000000 / 60;

Uint64 Microseconds() {
  return SDL_GetPerformanceCounter() * 1000000 / SDL_GetPerformanceFrequency();
}

}  // namespace

Viewer::Viewer(const QuorvaneApi& api, const ViewerOptions& options, SDL_Window* window,
               SDL_Renderer* renderer)
    : api_(api),
      options_(options),
      window_(window),
      renderer_(renderer),
      texture_(renderer, options.transparent),
      events_(api, window, PageAddress(options.page)),
      queries_(api),
      audio_(AudioOutput::Open(api)) {
  api_.SetFrameCallback(&Viewer::OnFrame, this);
  if (audio_) api_.SetAudioCallback(&Viewer::OnAudio, this);
  if (options_.transparent) api_.SetBackgroundColor(0x00000000);
  if (options_.frame_rate > 0) {
    api_.SetOption("frame-rate", std::to_string(options_.frame_rate).c_str());
  }
  if (!options_.profile.empty()) api_.SetOption("profile-directory", options_.profile.c_str());
  // SDL turns text input on by itself; only a focused text field should take it.
  SDL_StopTextInput();
}

Viewer::~Viewer() {
  api_.SetFrameCallback(nullptr, nullptr);
  api_.SetAudioCallback(nullptr, nullptr);
}

void Viewer::OnFrame(const QUORV_Frame* frame, void* self) {
  auto* viewer = static_cast<Viewer*>(self);
  viewer->texture_.Upload(*frame);
  viewer->redraw_ = true;
}

void Viewer::OnAudio(const std::int16_t* samples, std::int32_t frames, std::int32_t channels,
                     std::int32_t sample_rate, void* self) {
  static_cast<Viewer*>(self)->audio_->Play(samples, frames, channels, sample_rate);
}

int Viewer::Run() {
  FitView();
  if (api_.Initialize(events_.address().c_str(), nullptr, width_, height_) == 0) {
    std::fprintf(stderr, "quorvane-view: libQuorvane did not start\n");
    return 1;
  }
  // The view starts focused; a window that opened behind another is not.
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) api_.SetFocus(0);
  while (running_) {
    const Uint64 start = Microseconds();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    api_.Update();
    if (audio_) audio_->Pump();
    events_.AnswerDialog();
    if (wants_address_) {
      wants_address_ = false;
      const std::string address = AskForAddress();
      if (!address.empty()) api_.LoadURL(address.c_str());
    }
    if (redraw_) Draw();
    const Uint64 spent = Microseconds() - start;
    if (spent < kFrameMicroseconds) SDL_Delay(Uint32((kFrameMicroseconds - spent) / 1000));
  }
  api_.Shutdown();
  return 0;
}

void Viewer::Handle(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    running_ = false;
    return;
  }
  if (event.type == SDL_KEYDOWN && HandleShortcut(event.key)) return;
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        FitView();
        redraw_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        redraw_ = true;
        break;
      default:
        break;
    }
  }
  ForwardInput(api_, event);
}

bool Viewer::HandleShortcut(const SDL_KeyboardEvent& key) {
  const Shortcut shortcut = ShortcutFor(key);
  if (shortcut == Shortcut::kNone) return false;
  if (key.repeat) return true;
  switch (shortcut) {
    case Shortcut::kReload:
      api_.LoadURL(events_.address().c_str());
      break;
    case Shortcut::kTypeAddress:
      wants_address_ = true;
      break;
    case Shortcut::kQuit:
      running_ = false;
      break;
    case Shortcut::kNone:
      break;
  }
  return true;
}

void Viewer::FitView() {
  int width = 0, height = 0, pixels_wide = 0, pixels_high = 0;
  SDL_GetWindowSize(window_, &width, &height);
  SDL_GetRendererOutputSize(renderer_, &pixels_wide, &pixels_high);
  // A HiDPI window has more pixels than screen coordinates; the page draws at that density.
  const double scale = options_.scale > 0 ? options_.scale : WindowScale(width, pixels_wide);
  if (scale != scale_) {
    scale_ = scale;
    api_.SetScale(scale);
  }
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    api_.SetViewport(width, height);
  }
}

void Viewer::Draw() {
  if (options_.transparent) {
    DrawCheckerboard(renderer_);
  } else {
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderClear(renderer_);
  }
  texture_.Draw();
  SDL_RenderPresent(renderer_);
  redraw_ = false;
}
