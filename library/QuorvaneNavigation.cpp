// A view's history, reloading and page zoom.
#include "engine_navigation.h"
#include "engine_page.h"
#include "engine_thread.h"
#include "quorvane.h"

// Keeps the history event number equal to the engine's, so the value can go to the host unchanged.
static_assert(QUORV_EVENT_HISTORY == int(engine::PageEventType::kHistory),
              "the event numbers are the engine's");

// The navigation calls only check the thread; the view number goes to the engine without a check
// of its own.
void QUORV_ViewGoBack(int32_t view) {
  if (!engine::OnEngineThread("QUORV_ViewGoBack")) return;
  engine::GoBack(view);
}

void QUORV_ViewGoForward(int32_t view) {
  if (!engine::OnEngineThread("QUORV_ViewGoForward")) return;
  engine::GoForward(view);
}

void QUORV_ViewReload(int32_t view) {
  if (!engine::OnEngineThread("QUORV_ViewReload")) return;
  engine::Reload(view);
}

void QUORV_ViewStopLoad(int32_t view) {
  if (!engine::OnEngineThread("QUORV_ViewStopLoad")) return;
  engine::StopLoad(view);
}

// The zoom factor goes to the engine as given.
void QUORV_ViewSetZoom(int32_t view, double zoom) {
  if (!engine::OnEngineThread("QUORV_ViewSetZoom")) return;
  engine::SetViewZoom(view, zoom);
}
