/*
 * Receives one view's page events through a static callback that passes itself as context, and
 * keeps what they report for the viewer to read. Most events only record state or print a line to
 * standard error; dialogs and file choosers are only recorded, and AnswerDialog and
 * AnswerFileChooser, called later between pumps, do the blocking asking and reply to the view.
 */
#include "page_events.h"

#include <cstdio>
#include <utility>

#include "caret_area.h"
#include "dialogs.h"
#include "file_prompt.h"
#include "terminal_text.h"

namespace {

// Levels 1 and 2 are warnings and errors; any other level prints as plain console output.
const char* ConsolePrefix(std::int64_t level) {
  switch (level) {
    case 1: return "console warning: ";
    case 2: return "console error: ";
    default: return "console: ";
  }
}

// "download ID: URL", then "download ID saved: PATH" or "download ID failed: REASON".
void PrintDownload(std::int64_t id, const char* outcome, const std::string& text) {
  std::fprintf(stderr, "download %lld%s: %s\n", static_cast<long long>(id), outcome,
               TerminalLine(text).c_str());
}

}  // namespace

PageEvents::PageEvents(const ViewCalls& view, SDL_Window* window, Cursors& cursors,
                       std::string address)
    : view_(view), window_(window), cursors_(cursors), address_(std::move(address)) {
  view_.SetEventCallback(&PageEvents::OnEvent, this);
}

PageEvents::~PageEvents() { view_.SetEventCallback(nullptr, nullptr); }

void PageEvents::OnEvent(std::int32_t event, std::int64_t value, const char* text, void* self) {
  // A null text becomes empty, so Handle and the parsers never see a null pointer.
  static_cast<PageEvents*>(self)->Handle(event, value, text ? text : "");
}

void PageEvents::Handle(std::int32_t event, std::int64_t value, const std::string& text) {
  switch (event) {
    case QUORV_EVENT_URL_CHANGED:
      address_ = text;
      break;
    case QUORV_EVENT_TITLE_CHANGED:
      title_ = text;
      break;
    case QUORV_EVENT_CURSOR:
      cursors_.Show(text);
      break;
    case QUORV_EVENT_FOCUS_EDITABLE:
      editable_ = value != 0;
      break;
    case QUORV_EVENT_CARET:
      // A malformed caret report is ignored, keeping the last good rectangle.
      ParseCaret(text, caret_);
      break;
    case QUORV_EVENT_CONSOLE:
      std::fprintf(stderr, "%s%s\n", ConsolePrefix(value), TerminalLine(text).c_str());
      break;
    case QUORV_EVENT_LOAD_FAILED:
      std::fprintf(stderr, "load failed: %lld %s\n", static_cast<long long>(value),
                   TerminalLine(text).c_str());
      break;
    case QUORV_EVENT_DIALOG:
      // Only the latest dialog is kept; recording it here lets the callback return before the user
      // is asked.
      dialog_kind_ = int(value);
      dialog_message_ = text;
      break;
    case QUORV_EVENT_DOWNLOAD:
      PrintDownload(value, "", text);
      break;
    case QUORV_EVENT_DOWNLOAD_FINISHED:
      PrintDownload(value, " saved", text);
      break;
    case QUORV_EVENT_DOWNLOAD_FAILED:
      PrintDownload(value, " failed", text);
      break;
    case QUORV_EVENT_FILE_CHOOSER:
      chooser_waits_ = true;
      chooser_several_ = value != 0;
      chooser_accept_ = text;
      break;
    default:
      break;
  }
}

void PageEvents::AnswerDialog() {
  if (dialog_kind_ == 0) return;
  const int kind = dialog_kind_;
  // Cleared before asking, so the dialog being answered is not asked again.
  dialog_kind_ = 0;
  // The answer's text is always empty, since the message box cannot take typed text.
  view_.AnswerDialog(AskUser(window_, kind, dialog_message_), "");
}

void PageEvents::AnswerFileChooser() {
  if (!chooser_waits_) return;
  chooser_waits_ = false;
  const std::vector<std::string> paths = AskForFiles(chooser_several_, chooser_accept_);
  std::vector<const char*> chosen;
  // These pointers stay valid only while paths lives, which covers the call below.
  for (const std::string& path : paths) chosen.push_back(path.c_str());
  view_.AnswerFileChooser(chosen.data(), int(chosen.size()));
}
