// Watches the focus of every page from an isolated script world: page script shares the
// documents but not the world's globals, so it can neither see the watcher nor call its native
// end. Synthetic focus events (isTrusted false) are ignored, so page script cannot spoof a change.
//
// Each frame answers for its own document, whatever its origin; the page's focused element is in
// the one frame whose document holds it. Focus events of any frame only ask for a decision,
// taken on a later main-loop turn from every frame's answer: a move from one frame to another
// (a focusout with nothing to go to in one, a focusin in the other) is then one change.
#pragma once

#include <wpe/webkit-web-extension.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "gobject_ptr.h"
#include "gobject_weak_ptr.h"
#include "later_turn.h"

namespace engine {
namespace renderer {

class FocusWatcher {
 public:
  // `changed(page_id, frame_id, has_node, editable)`: the page's focused element is another one
  // now, in that frame; or (has_node false) there is none, and the frame is the one that held it.
  using Changed = std::function<void(std::uint64_t, std::uint64_t, bool, bool)>;

  explicit FocusWatcher(Changed changed);
  ~FocusWatcher();
  FocusWatcher(const FocusWatcher&) = delete;
  FocusWatcher& operator=(const FocusWatcher&) = delete;

  // Asks for a decision about the page's focus on a later turn: after focus events, and when a
  // frame of the page went away, perhaps with the focus.
  void Recheck(std::uint64_t page_id);
  // The page went away.
  void PageGone(std::uint64_t page_id);

 private:
  struct Page {
    std::map<std::uint64_t, GObjectWeakPtr<WebKitFrame>> frames;  // by frame id
    std::uint64_t holder = 0;  // the frame of the focused element last reported
    int state = 0;             // what that frame answered; 0 when there was none
  };

  static void WindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                  WebKitFrame* frame, gpointer self);
  void Decide();
  void Decide(std::uint64_t page_id, Page& page);
  // What the frame's watcher answers: 0 when its document does not hold the focused element.
  int FrameState(WebKitFrame* frame);

  const Changed changed_;
  GObjectPtr<WebKitScriptWorld> world_;
  std::map<std::uint64_t, Page> pages_;  // by page id
  std::set<std::uint64_t> undecided_;    // page ids
  LaterTurn decide_;
};

}  // namespace renderer
}  // namespace engine
