/* A C host built with pkg-config against an installed prefix. The page asks the host a
 * question: only the renderer module installed beside the library gives pages cefQuery, so an
 * answered question shows that the module was found there, and a frame that the page was drawn. */
#define _POSIX_C_SOURCE 199309L
#include <quorvane.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

static int frames;
static int asked;

static void on_frame(const QUORV_Frame* frame, void* user) {
  (void)frame;
  (void)user;
  ++frames;
}

static void on_query(int64_t query, const char* request, int32_t persistent, void* user) {
  (void)persistent;
  (void)user;
  asked = strcmp(request, "ping") == 0;
  QUORV_QuerySuccess(query, "pong");
}

int main(void) {
  QUORV_SetFrameCallback(on_frame, NULL);
  QUORV_SetQueryCallback(on_query, NULL);
  QUORV_Initialize("data:text/html,<script>cefQuery({request: 'ping'})</script>", NULL, 64, 48);
  const struct timespec pause = {0, 2000000};
  /* A bound for a broken install, which would otherwise wait forever. */
  for (long i = 0; i < 15000 && !(frames && asked); ++i) {
    QUORV_Update();
    nanosleep(&pause, NULL);
  }
  QUORV_Shutdown();
  fprintf(stderr, "probe: %d frames, query %s\n", frames, asked ? "answered" : "never asked");
  return frames && asked ? 0 : 1;
}
