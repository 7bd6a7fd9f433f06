/* Preloaded into the engine's web process by the audio tests: widens, to 20 ms, the moment
 * between wpebackend-fdo sending a sound packet to the browser side and moving the packet's
 * Wayland object to the queue where the web process reads its release. A release that reached
 * the web process in that moment used to kill it; a busy machine opens the moment by chance. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>
#include <time.h>

struct wl_proxy;
struct wl_event_queue;

__attribute__((visibility("default"))) void wl_proxy_set_queue(struct wl_proxy* proxy,
                                                         struct wl_event_queue* queue) {
  static void (*next)(struct wl_proxy*, struct wl_event_queue*);
  if (!next) *(void**)&next = dlsym(RTLD_NEXT, "wl_proxy_set_queue");
  Dl_info caller;
  if (dladdr(__builtin_return_address(0), &caller) && caller.dli_sname &&
      strcmp(caller.dli_sname, "wpe_audio_source_packet") == 0) {
    const struct timespec moment = {0, 20 * 1000 * 1000};
    nanosleep(&moment, NULL);
  }
  next(proxy, queue);
}
