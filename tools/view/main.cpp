// quorvane-view: a window that shows a web page through libQuorvane, loaded at run time.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "arguments.h"
#include "library_loader.h"
#include "sdl_handles.h"
#include "viewer.h"

int main(int argc, char** argv) {
  ViewerOptions options;
  switch (ParseArguments(argc, argv, options)) {
    case ParseResult::kHelp:
      std::fputs(kViewerUsage, stdout);
      return 0;
    case ParseResult::kBad:
      std::fputs(kViewerUsage, stderr);
      return 2;
    case ParseResult::kRun:
      break;
  }

  QuorvaneApi api;
  std::string error;
  if (!LoadQuorvane(api, error)) {
    std::fprintf(stderr, "quorvane-view: cannot load libQuorvane: %s\n", error.c_str());
    return 1;
  }
  // The library's diagnostic lines (one per paint) mean nothing to someone looking at a page.
  if (!std::freopen("/dev/null", "w", stdout)) {
    std::fprintf(stderr, "quorvane-view: cannot quiet standard output\n");
  }

  // A desktop window, not a game: the compositor keeps working while it shows.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A composition longer than SDL_TEXTEDITING's 32 bytes (ten kana) comes whole.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  SdlSubsystem video(SDL_INIT_VIDEO);
  if (!video.ok()) {
    std::fprintf(stderr, "quorvane-view: no display: %s\n", SDL_GetError());
    return 1;
  }
  WindowPtr window(SDL_CreateWindow("quorvane-view", SDL_WINDOWPOS_UNDEFINED,
                                    SDL_WINDOWPOS_UNDEFINED, options.width, options.height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window) {
    std::fprintf(stderr, "quorvane-view: no window: %s\n", SDL_GetError());
    return 1;
  }
  RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, 0));
  if (!renderer) {
    std::fprintf(stderr, "quorvane-view: no renderer: %s\n", SDL_GetError());
    return 1;
  }
  Viewer viewer(api, options, window.get(), renderer.get());
  return viewer.Run();
}
