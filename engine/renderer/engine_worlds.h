// What the engine's own script worlds share: putting their listeners into a frame (a script that
// evaluates to a function, called with the native functions it reports through), and sending
// what those functions hear to the page's view.
#pragma once

#include <wpe/webkit-web-extension.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "gobject_ptr.h"

namespace engine {
namespace renderer {

// One of the engine's own isolated script worlds, named `name`: `cleared` runs each time a frame
// of a page gets a new global object in it, before any page script runs there.
class EngineWorld {
 public:
  using Cleared = void (*)(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);
  EngineWorld(const char* name, Cleared cleared);
  ~EngineWorld();
  EngineWorld(const EngineWorld&) = delete;
  EngineWorld& operator=(const EngineWorld&) = delete;

 private:
  static void OnCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                        gpointer self);

  const GObjectPtr<WebKitScriptWorld> world_;
  const Cleared cleared_;
};

// Calls the function `source` evaluates to in `context` with `arguments`; a script that throws
// is logged as "<what> not watched: <message>".
void InstallInWorld(JSCContext* context, const char* source, const char* what,
                    std::initializer_list<JSCValue*> arguments);

// `source` with "WORLD_HELPERS" replaced by the functions the worlds' listeners share:
// editable(node), whether the node takes text (a text field neither read-only nor disabled, or
// content-editable), and afterPage(event, settle), which calls settle() once every listener the
// page has for `event` has had it, so that the page's decision can be read. Called from the
// world's listener on the window in the capture phase, the first of all to run (it is added before
// any page script), afterPage adds a listener to every node on the event's path, each running
// after the page's own on that node; the last of them to run (at the window as the event bubbles,
// at the target of one that does not bubble, or where the page stopped its propagation) settles.
std::string WithWorldHelpers(const char* source);

// Sends the message `name` with `parameters` (may be null; a floating reference is taken) to
// the view of the page `page_id`, if the page is still there.
void SendToView(std::uint64_t page_id, const char* name, GVariant* parameters);

// The page id a native function of a world holds as its user data, and its destroy notify.
gpointer NewPageId(std::uint64_t page_id);
void DeletePageId(gpointer page_id);
std::uint64_t PageIdOf(gpointer page_id);

}  // namespace renderer
}  // namespace engine
