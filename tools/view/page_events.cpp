#include "page_events.h"

#include <cstdio>
#include <utility>

#include "dialogs.h"
#include "terminal_text.h"

namespace {

const char* ConsolePrefix(std::int64_t level) {
  switch (level) {
    case 1: return "console warning: ";
    case 2: return "console error: ";
    default: return "console: ";
  }
}

}  // namespace

PageEvents::PageEvents(const QuorvaneApi& api, SDL_Window* window, std::string address)
    : api_(api), window_(window), address_(std::move(address)) {
  api_.SetEventCallback(&PageEvents::OnEvent, this);
}

PageEvents::~PageEvents() { api_.SetEventCallback(nullptr, nullptr); }

void PageEvents::OnEvent(std::int32_t event, std::int64_t value, const char* text, void* self) {
  static_cast<PageEvents*>(self)->Handle(event, value, text ? text : "");
}

void PageEvents::Handle(std::int32_t event, std::int64_t value, const std::string& text) {
  switch (event) {
    case QUORV_EVENT_URL_CHANGED:
      address_ = text;
      break;
    case QUORV_EVENT_TITLE_CHANGED:
      SDL_SetWindowTitle(window_, text.empty() ? "quorvane-view" : text.c_str());
      break;
    case QUORV_EVENT_CURSOR:
      cursors_.Show(text);
      break;
    case QUORV_EVENT_FOCUS_EDITABLE:
      // Text events come only while a field can take them (an input method opens for them).
      if (value) {
        SDL_StartTextInput();
      } else {
        SDL_StopTextInput();
      }
      break;
    case QUORV_EVENT_CONSOLE:
      std::fprintf(stderr, "%s%s\n", ConsolePrefix(value), TerminalLine(text).c_str());
      break;
    case QUORV_EVENT_LOAD_FAILED:
      std::fprintf(stderr, "load failed: %lld %s\n", static_cast<long long>(value),
                   TerminalLine(text).c_str());
      break;
    case QUORV_EVENT_DIALOG:
      dialog_kind_ = int(value);
      dialog_message_ = text;
      break;
    default:
      break;
  }
}

void PageEvents::AnswerDialog() {
  if (dialog_kind_ == 0) return;
  const int kind = dialog_kind_;
  dialog_kind_ = 0;
  api_.AnswerDialog(AskUser(window_, kind, dialog_message_), "");
}
