/* The shortest complete SDL2 host of Quorvane: a window that shows a live page and forwards
 * input to it. Usage: quorvane-sdl URL|FILE. With QUORVANE_FRAMES=N in the environment it quits
 * by itself N frames after the page has loaded and shown. */
#define _DEFAULT_SOURCE /* realpath */
#include <SDL.h>
#include <quorvane.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { WIDTH = 1024, HEIGHT = 640 };

static SDL_Window* window;
static SDL_Texture* texture;
static int shown, loaded;

static void on_frame(const QUORV_Frame* f, void* user) {
  (void)user; /* only what changed since the last frame is uploaded */
  SDL_Rect dirty = {f->dirty_x, f->dirty_y, f->dirty_width, f->dirty_height};
  SDL_UpdateTexture(texture, &dirty, f->pixels + f->dirty_y * f->stride + f->dirty_x * 4,
                    f->stride);
  shown = 1;
}

static void on_event(int32_t event, int64_t value, const char* text, void* user) {
  (void)user;
  if (event == QUORV_EVENT_TITLE_CHANGED) {
    SDL_SetWindowTitle(window, text);
    printf("title: %s\n", text);
  }
  if (event == QUORV_EVENT_LOAD_FINISHED) loaded = 1;
  if (event == QUORV_EVENT_FOCUS_EDITABLE) value ? SDL_StartTextInput() : SDL_StopTextInput();
}

static uint32_t mods(Uint16 m) {
  return (m & KMOD_SHIFT ? QUORV_MOD_SHIFT : 0) | (m & KMOD_CTRL ? QUORV_MOD_CONTROL : 0) |
         (m & KMOD_ALT ? QUORV_MOD_ALT : 0) | (m & KMOD_GUI ? QUORV_MOD_META : 0);
}

/* DOM key and code names of the keys that type no text; text comes from SDL_TEXTINPUT. */
static const struct { SDL_Keycode sym; const char* name; } named_keys[] = {
    {SDLK_RETURN, "Enter"},      {SDLK_BACKSPACE, "Backspace"}, {SDLK_TAB, "Tab"},
    {SDLK_ESCAPE, "Escape"},     {SDLK_DELETE, "Delete"},       {SDLK_HOME, "Home"},
    {SDLK_END, "End"},           {SDLK_PAGEUP, "PageUp"},       {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_LEFT, "ArrowLeft"},    {SDLK_RIGHT, "ArrowRight"},    {SDLK_UP, "ArrowUp"},
    {SDLK_DOWN, "ArrowDown"}};

static void forward_key(const SDL_KeyboardEvent* k) {
  char key[2] = {0}, code[8] = {0};
  const char* name = NULL;
  for (size_t i = 0; i < sizeof named_keys / sizeof named_keys[0]; ++i)
    if (named_keys[i].sym == k->keysym.sym) name = named_keys[i].name;
  if (!name && k->keysym.sym >= 'a' && k->keysym.sym <= 'z') { /* for shortcuts like Ctrl+C */
    key[0] = (char)(k->keysym.mod & KMOD_SHIFT ? k->keysym.sym - 32 : k->keysym.sym);
    snprintf(code, sizeof code, "Key%c", (char)(k->keysym.sym - 32));
    name = key;
  }
  if (name)
    QUORV_KeyEvent(name, code[0] ? code : name, k->type == SDL_KEYDOWN, mods(k->keysym.mod));
}

static void forward(const SDL_Event* e) {
  int x, y;
  switch (e->type) {
    case SDL_MOUSEMOTION: QUORV_MouseMove(e->motion.x, e->motion.y, mods(SDL_GetModState())); break;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: /* SDL numbers buttons as Quorvane does */
      QUORV_MouseButton(e->button.x, e->button.y, e->button.button,
                        e->type == SDL_MOUSEBUTTONDOWN, mods(SDL_GetModState()));
      break;
    case SDL_MOUSEWHEEL:
      SDL_GetMouseState(&x, &y);
      QUORV_MouseWheel(x, y, e->wheel.x * 40.0, -e->wheel.y * 40.0, mods(SDL_GetModState()));
      break;
    case SDL_KEYDOWN: case SDL_KEYUP: forward_key(&e->key); break;
    case SDL_TEXTINPUT: QUORV_TextInput(e->text.text); break;
    case SDL_WINDOWEVENT:
      if (e->window.event == SDL_WINDOWEVENT_LEAVE) QUORV_MouseLeave();
      if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) QUORV_SetFocus(0);
      if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) QUORV_SetFocus(1);
      break;
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: quorvane-sdl URL|FILE\n");
    return 2;
  }
  char url[PATH_MAX + 8] = "file://"; /* a file on disk becomes a file:// URL */
  if (strstr(argv[1], "://") || !realpath(argv[1], url + 7))
    snprintf(url, sizeof url, "%s", argv[1]);
  const char* frames_env = getenv("QUORVANE_FRAMES");
  long frames_left = frames_env ? atol(frames_env) : -1;

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "quorvane-sdl: %s\n", SDL_GetError());
    return 1;
  }
  window = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH,
                            HEIGHT, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  /* SDL_PIXELFORMAT_RGBA32 is bytes R, G, B, A in memory, as frames come. */
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                              WIDTH, HEIGHT);
  if (!window || !renderer || !texture) {
    fprintf(stderr, "quorvane-sdl: %s\n", SDL_GetError());
    return 1;
  }

  QUORV_SetFrameCallback(on_frame, NULL);
  QUORV_SetEventCallback(on_event, NULL);
  QUORV_Initialize(url, NULL, WIDTH, HEIGHT);
  for (int running = 1; running && frames_left != 0;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = 0;
      forward(&e);
    }
    QUORV_Update(); /* on_frame and on_event run in here */
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, NULL, NULL);
    SDL_RenderPresent(renderer);
    if (shown && loaded && frames_left > 0) --frames_left;
  }
  QUORV_Shutdown();
  SDL_Quit();
  return 0;
}
