// Several views: the host creates views beside the main one, each with its page, size and frames.
#include "engine_thread.h"
#include "engine_views.h"
#include "quorvane.h"

int32_t QUORV_MainView() {
  if (!engine::OnEngineThread("QUORV_MainView")) return 0;
  return engine::MainView();
}

int32_t QUORV_CreateView(const char* url, int32_t width, int32_t height) {
  if (!engine::OnEngineThread("QUORV_CreateView")) return 0;
  return engine::CreateView(url ? url : "", width, height);
}

void QUORV_DestroyView(int32_t view) {
  if (!engine::OnEngineThread("QUORV_DestroyView")) return;
  engine::DestroyView(view);
}

void QUORV_ViewLoadURL(int32_t view, const char* url) {
  if (!engine::OnEngineThread("QUORV_ViewLoadURL")) return;
  engine::LoadViewUrl(view, url ? url : "");
}

// The main view's size is its render handler's, which QUORV_SetViewport sets.
void QUORV_ViewSetViewport(int32_t view, int32_t width, int32_t height) {
  if (!engine::OnEngineThread("QUORV_ViewSetViewport")) return;
  if (view != 0 && view == engine::MainView()) {
    QUORV_SetViewport(width, height);
  } else {
    engine::ResizeView(view, width, height);
  }
}
