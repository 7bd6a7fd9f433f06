/*
 * Shared machinery of the engine's isolated script worlds. EngineWorld owns a named
 * WebKitScriptWorld and runs its Cleared function each time a frame gets a new global object
 * there. The watchers' Cleared functions make native functions whose user data is a page id from
 * NewPageId, and InstallInWorld evaluates a source to a function and calls it with them. Those
 * functions report through SendToView, which finds the page again by id, so a message for a page
 * that has gone is dropped.
 */
#include "engine_worlds.h"

#include <cstring>
#include <vector>

#include "log.h"
#include "render_process.h"

namespace engine {
namespace renderer {
namespace {

// stage is added on each path node both as a capture and as a bubble listener; it settles once
// propagation was stopped, at the window in the bubble phase, or at the target of a non-bubbling
// event in its bubble-registered listener.
constexpr char kWorldHelpers[] = R"JS(
  const textTypes = new Set(['text', 'search', 'url', 'tel', 'email', 'password', 'number']);
  const textField = node => node instanceof HTMLTextAreaElement ||
      (node instanceof HTMLInputElement && textTypes.has(node.type));
  function editable(node) {
    if (textField(node)) return !node.readOnly && !node.disabled;
    return node instanceof HTMLElement && node.isContentEditable;
  }
  function afterPage(event, settle) {
    const stages = [];
    let settled = false;
    const removeStages = () => {
      for (const [node, listener, capture] of stages)
        node.removeEventListener(event.type, listener, capture);
    };
    function stage(seen, capture) {
      if (seen !== event || settled) return;
      const phase = event.eventPhase;
      if (event.cancelBubble ||
          (event.currentTarget === window && phase === Event.BUBBLING_PHASE) ||
          (!event.bubbles && phase === Event.AT_TARGET && !capture)) {
        settled = true;
        removeStages();
        settle();
      }
    }
    const early = seen => stage(seen, true);
    const late = seen => stage(seen, false);
    for (const node of event.composedPath()) {
      if (node !== window) {
        node.addEventListener(event.type, early, true);
        stages.push([node, early, true]);
      }
      node.addEventListener(event.type, late, false);
      stages.push([node, late, false]);
    }
    // Stopped where none of these listeners could see it: they go with the event.
    setTimeout(() => { if (!settled) removeStages(); });
  }
)JS";

}  // namespace

std::string WithWorldHelpers(const char* source) {
  constexpr char kMark[] = "WORLD_HELPERS";
  std::string result = source;
  // Only the first mark is replaced; a source without it comes back unchanged.
  const std::size_t at = result.find(kMark);
  if (at != std::string::npos) result.replace(at, std::strlen(kMark), kWorldHelpers);
  return result;
}

EngineWorld::EngineWorld(const char* name, Cleared cleared)
    : world_(webkit_script_world_new_with_name(name)), cleared_(cleared) {
  // The handler gets this as its user data; the destructor disconnects by that pointer while
  // world_ still holds the world.
  g_signal_connect(world_.get(), "window-object-cleared", G_CALLBACK(&OnCleared), this);
}

EngineWorld::~EngineWorld() { g_signal_handlers_disconnect_by_data(world_.get(), this); }

void EngineWorld::OnCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                            gpointer self) {
  static_cast<EngineWorld*>(self)->cleared_(world, page, frame);
}

void InstallInWorld(JSCContext* context, const char* source, const char* what,
                    std::initializer_list<JSCValue*> arguments) {
  // A length of -1 reads source up to its NUL. When evaluation fails, install is null and no call
  // is made; the exception check below then reports the evaluation's failure.
  GObjectPtr<JSCValue> install(jsc_context_evaluate(context, source, -1));
  std::vector<JSCValue*> values(arguments);
  GObjectPtr<JSCValue> done(
      install ? jsc_value_function_callv(install.get(), guint(values.size()), values.data())
              : nullptr);
  if (JSCException* exception = jsc_context_get_exception(context)) {
    Log("%s not watched: %s", what, jsc_exception_get_message(exception));
    jsc_context_clear_exception(context);
  }
}

void SendToView(std::uint64_t page_id, const char* name, GVariant* parameters) {
  WebKitWebPage* page = webkit_web_extension_get_page(RenderProcess::Extension(), page_id);
  if (!page) {
    // Unsent, nobody takes the floating reference: sinking and then unreffing it frees parameters
    // here.
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    return;
  }
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, parameters), nullptr,
                                       nullptr, nullptr);
}

gpointer NewPageId(std::uint64_t page_id) { return new std::uint64_t(page_id); }

void DeletePageId(gpointer page_id) { delete static_cast<std::uint64_t*>(page_id); }

std::uint64_t PageIdOf(gpointer page_id) { return *static_cast<std::uint64_t*>(page_id); }

}  // namespace renderer
}  // namespace engine
