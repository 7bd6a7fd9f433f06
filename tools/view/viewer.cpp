/*
 * Runs one SDL window for one page or several tiled ones. The constructor makes the main pane and
 * sets library options. Run fits the window, starts the library at the main tile's size, creates
 * the other views, then loops: poll SDL, update the library, answer what each page asks, and draw
 * once a frame arrived. Each Pane bundles a view with its texture, event state and tile. The frame
 * callback marks a pane fresh, and the loop folds that into redraw_. Shortcuts and the address
 * prompt act on the pane that input_.keyboard() names.
 */
#include "viewer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "address_prompt.h"
#include "caret_area.h"
#include "checkerboard.h"
#include "page_address.h"
#include "shortcuts.h"
#include "window_scale.h"

namespace {

// Without vsync (Xvfb, some drivers) the loop still keeps to a display's pace.
constexpr Uint64 kFrameMicroseconds = 1000000 / 60;

// This title shows while the page with the keyboard has no title of its own.
constexpr char kUntitled[] = "quorvane-view";

// Multiplies before dividing, so that integer division loses less than a microsecond.
Uint64 Microseconds() {
  return SDL_GetPerformanceCounter() * 1000000 / SDL_GetPerformanceFrequency();
}

}  // namespace

Viewer::Pane::Pane(const ViewCalls& view, SDL_Renderer* renderer, bool transparent,
                   SDL_Window* window, Cursors& cursors, std::string address)
    : view(view),
      texture(renderer, transparent),
      events(view, window, cursors, std::move(address)),
      queries(view) {
  // The pane's own address is the callback's user pointer, so a Pane must never move. panes_ holds
  // unique_ptrs, so growing the vector leaves each pane where it is.
  view.SetFrameCallback(&Viewer::OnFrame, this);
  // A transparent viewer gives the page a fully transparent background, so the checkerboard Draw
  // paints shows through.
  if (transparent) view.SetBackgroundColor(0x00000000);
}

Viewer::Viewer(const QuorvaneApi& api, const ViewerOptions& options, SDL_Window* window,
               SDL_Renderer* renderer)
    : api_(api),
      options_(options),
      window_(window),
      renderer_(renderer),
      audio_(AudioOutput::Open(api)),
      title_shown_(kUntitled) {
  // The main pane, for the first page, is always panes_[0]. Its tile stays empty until FitViews
  // sets it.
  panes_.push_back(std::make_unique<Pane>(ViewCalls(api, ViewCalls::kMainView), renderer,
                                          options_.transparent, window,
                                          cursors_, PageAddress(options_.pages.front())));
  // The main view's sound only: one device cannot play several streams without a mixer.
  if (audio_) api_.SetAudioCallback(&Viewer::OnAudio, this);
  // A frame rate of zero or less leaves the library's own rate in place.
  if (options_.frame_rate > 0) {
    api_.SetOption("frame-rate", std::to_string(options_.frame_rate).c_str());
  }
  if (!options_.profile.empty()) api_.SetOption("profile-directory", options_.profile.c_str());
  if (!options_.downloads.empty()) SaveDownloadsIn(options_.downloads);
  if (options_.inspect_port > 0) {
    const std::string address = "127.0.0.1:" + std::to_string(options_.inspect_port);
    if (!api_.SetOption("inspector-address", address.c_str())) {
      std::fprintf(stderr, "quorvane-view: no inspector at %s\n", address.c_str());
    }
  }
  // SDL turns text input on by itself; only a focused text field should take it.
  SDL_StopTextInput();
}

// The library takes an absolute path only; a relative one is the current directory's.
void Viewer::SaveDownloadsIn(const std::string& directory) {
  // Given nullptr, POSIX realpath allocates its result with malloc, hence the free deleter. It
  // returns null for a path it cannot resolve.
  std::unique_ptr<char, decltype(&std::free)> absolute(realpath(directory.c_str(), nullptr),
                                                       &std::free);
  // Either failure only warns; the viewer still starts.
  if (!absolute || !api_.SetOption("download-directory", absolute.get())) {
    std::fprintf(stderr, "quorvane-view: downloads cannot be saved in %s (not a directory); "
                         "they are refused\n", directory.c_str());
  }
}

Viewer::~Viewer() {
  // Clears every callback while the panes and Viewer still exist, so the library keeps no pointer
  // to them once they are destroyed.
  for (const auto& pane : panes_) pane->view.SetFrameCallback(nullptr, nullptr);
  api_.SetAudioCallback(nullptr, nullptr);
}

void Viewer::OnFrame(const QUORV_Frame* frame, void* pane) {
  static_cast<Pane*>(pane)->texture.Upload(*frame);
  // Run reads fresh after api_.Update and clears it, so each upload asks for one redraw.
  static_cast<Pane*>(pane)->fresh = true;
}

void Viewer::OnAudio(const std::int16_t* samples, std::int32_t frames, std::int32_t channels,
                     std::int32_t sample_rate, void* self) {
  // The callback is registered only when audio_ opened, so audio_ is never null here.
  static_cast<Viewer*>(self)->audio_->Play(samples, frames, channels, sample_rate);
}

bool Viewer::CreateViews() {
  // The tiles include the main page at index 0, which is why the loop starts at 1.
  const std::vector<Tile> tiles = TileWindow(int(options_.pages.size()), width_, height_);
  for (std::size_t i = 1; i < options_.pages.size(); ++i) {
    const std::string address = PageAddress(options_.pages[i]);
    const std::int32_t view = api_.CreateView(address.c_str(), tiles[i].width, tiles[i].height);
    // 0 is the main view's number, so here it means no view was made; the panes made so far are
    // kept.
    if (view == 0) return false;
    panes_.push_back(std::make_unique<Pane>(ViewCalls(api_, view), renderer_,
                                            options_.transparent, window_, cursors_, address));
    panes_.back()->tile = tiles[i];
    // The first FitViews set scale_ before these panes existed, so they get it now, when it is not
    // 1.
    if (scale_ != 1) panes_.back()->view.SetScale(scale_);
  }
  std::vector<ViewCalls> views;
  for (const auto& pane : panes_) views.push_back(pane->view);
  // Only now are all panes present. FitViews skips Place while panes_ is shorter than the page
  // list.
  input_.Place(views, tiles);
  return true;
}

int Viewer::Run() {
  // Sets scale_, width_, height_ and the main pane's tile, whose size Initialize needs.
  FitViews();
  Pane& main = *panes_.front();
  if (api_.Initialize(main.events.address().c_str(), nullptr, main.tile.width,
                      main.tile.height) == 0) {
    std::fprintf(stderr, "quorvane-view: libQuorvane did not start\n");
    return 1;
  }
  if (!CreateViews()) {
    std::fprintf(stderr, "quorvane-view: libQuorvane made no view for a page\n");
    api_.Shutdown();
    return 1;
  }
  // The view starts focused; a window that opened behind another is not.
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) main.view.SetFocus(false);
  while (running_) {
    const Uint64 start = Microseconds();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      Handle(event);
      // The one event whose text SDL hands over, to be freed by whoever polled it.
      if (event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);
    }
    api_.Update();
    // The fresh flags are read and cleared after Update, so any number of frames in one pass leads
    // to a single Draw.
    for (const auto& pane : panes_) {
      redraw_ = redraw_ || pane->fresh;
      pane->fresh = false;
    }
    if (audio_) audio_->Pump();
    for (const auto& pane : panes_) {
      pane->events.AnswerDialog();
      pane->events.AnswerFileChooser();
    }
    FollowKeyboardPage();
    if (wants_address_) {
      wants_address_ = false;
      const std::string address = AskForAddress();
      // The typed address loads in the pane that has the keyboard. An empty answer loads nothing.
      if (!address.empty()) panes_[std::size_t(input_.keyboard())]->view.LoadURL(address.c_str());
    }
    if (redraw_) Draw();
    const Uint64 spent = Microseconds() - start;
    // Sleeps whatever is left of 16666 µs, in whole milliseconds. A 6000 µs pass sleeps 10 ms, and
    // a pass over budget does not sleep.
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
  // A shortcut key press stops here and never reaches the page. Other keys, and all key releases,
  // go on to input_.
  if (event.type == SDL_KEYDOWN && HandleShortcut(event.key)) return;
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        // Both cases refit, which recomputes the scale as well as the tiles.
        FitViews();
        redraw_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        redraw_ = true;
        break;
      default:
        break;
    }
  }
  // Window events, handled or not, also reach input_.
  input_.Forward(event);
}

bool Viewer::HandleShortcut(const SDL_KeyboardEvent& key) {
  const Shortcut shortcut = ShortcutFor(key);
  if (shortcut == Shortcut::kNone) return false;
  // A held shortcut is swallowed but not repeated, so holding Ctrl+= zooms one step only.
  if (key.repeat) return true;
  Pane& pane = *panes_[std::size_t(input_.keyboard())];
  switch (shortcut) {
    case Shortcut::kReload:
      pane.view.Reload();
      break;
    case Shortcut::kBack:
      pane.view.GoBack();
      break;
    case Shortcut::kForward:
      pane.view.GoForward();
      break;
    case Shortcut::kZoomIn:
    case Shortcut::kZoomOut:
      // Zoom is kept per pane and stepped from that pane's last value: 1.0 steps in to 1.1.
      pane.zoom = ZoomStep(pane.zoom, shortcut == Shortcut::kZoomIn);
      pane.view.SetZoom(pane.zoom);
      break;
    case Shortcut::kZoomReset:
      pane.zoom = 1.0;
      pane.view.SetZoom(pane.zoom);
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

void Viewer::FitViews() {
  int width = 0, height = 0, pixels_wide = 0, pixels_high = 0;
  SDL_GetWindowSize(window_, &width, &height);
  SDL_GetRendererOutputSize(renderer_, &pixels_wide, &pixels_high);
  // A HiDPI window has more pixels than screen coordinates; the pages draw at that density.
  const double scale = options_.scale > 0 ? options_.scale : WindowScale(width, pixels_wide);
  // The scale is sent only when it changes. It comes before the size check, so a density change
  // without a resize still reaches the pages.
  if (scale != scale_) {
    scale_ = scale;
    for (const auto& pane : panes_) pane->view.SetScale(scale);
  }
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // Before the start only the main view exists; the others are made at their tiles' sizes.
  const std::vector<Tile> tiles = TileWindow(int(options_.pages.size()), width, height);
  std::vector<ViewCalls> views;
  for (std::size_t i = 0; i < panes_.size(); ++i) {
    Pane& pane = *panes_[i];
    // The viewport is set only when the size differs; a tile that merely moved keeps its viewport.
    if (tiles[i].width != pane.tile.width || tiles[i].height != pane.tile.height) {
      pane.view.SetViewport(tiles[i].width, tiles[i].height);
    }
    pane.tile = tiles[i];
    views.push_back(pane.view);
  }
  // tiles has an entry for every page, so indexing by pane is sound even before the other views
  // exist. Input is placed only once all of them do.
  if (panes_.size() == options_.pages.size()) input_.Place(views, tiles);
}

void Viewer::FollowKeyboardPage() {
  const Pane& pane = *panes_[std::size_t(input_.keyboard())];
  const PageEvents& events = pane.events;
  // An empty page title shows kUntitled. The window title changes only when the text does.
  const std::string title = events.title().empty() ? kUntitled : events.title();
  if (title != title_shown_) {
    SDL_SetWindowTitle(window_, title.c_str());
    title_shown_ = title;
  }
  // Text events come only while a field can take them (an input method opens for them).
  if (events.editable() != text_input_) {
    text_input_ = events.editable();
    if (text_input_) {
      SDL_StartTextInput();
      // Clearing the stored rect makes sure the first caret reported after text input restarts is
      // sent.
      text_input_rect_ = {};
    } else {
      SDL_StopTextInput();
    }
  }
  // The input method's candidate window goes by the caret, once the page has told where it is.
  const SDL_Rect caret = CaretInWindow(events.caret(), pane.tile);
  // A caret of zero height means the page has not reported one yet, so nothing is sent.
  if (text_input_ && events.caret().h > 0 && !SDL_RectEquals(&caret, &text_input_rect_)) {
    SDL_SetTextInputRect(&caret);
    text_input_rect_ = caret;
  }
}

void Viewer::Draw() {
  if (options_.transparent) {
    DrawCheckerboard(renderer_);
  } else {
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderClear(renderer_);
  }
  int pixels_wide = 0, pixels_high = 0;
  SDL_GetRendererOutputSize(renderer_, &pixels_wide, &pixels_high);
  // Maps window coordinates to output pixels. An 800-wide window on 1600 pixels gives across 2, so
  // a tile at x 400 draws at 800. A zero size falls back to 1.
  const double across = width_ > 0 ? double(pixels_wide) / width_ : 1;
  const double down = height_ > 0 ? double(pixels_high) / height_ : 1;
  for (const auto& pane : panes_) {
    const Tile& tile = pane->tile;
    const SDL_Rect where{int(tile.x * across), int(tile.y * down), int(tile.width * across),
                         int(tile.height * down)};
    // A single pane fills the whole output through a null rect; several panes draw into their
    // scaled tiles.
    pane->texture.Draw(panes_.size() == 1 ? nullptr : &where);
  }
  SDL_RenderPresent(renderer_);
  // Cleared here, so the window is drawn again only after a new frame, a resize or an exposure.
  redraw_ = false;
}
