// What one view's page tells the viewer: its title, cursor, text fields, console, failures,
// dialogs and file choosers.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "cursors.h"
#include "view_calls.h"

class PageEvents {
 public:
  // Listens from now until destroyed. `address` is the page first asked for.
  PageEvents(const ViewCalls& view, SDL_Window* window, Cursors& cursors, std::string address);
  ~PageEvents();
  PageEvents(const PageEvents&) = delete;
  PageEvents& operator=(const PageEvents&) = delete;

  // The page's address as it last changed.
  const std::string& address() const { return address_; }
  // The page's title; empty before it has one.
  const std::string& title() const { return title_; }
  // Whether a text field of the page has the focus.
  bool editable() const { return editable_; }
  // Its caret in view pixels, as last reported; all 0 before the first report.
  const SDL_Rect& caret() const { return caret_; }
  // Asks the user about the dialog the page waits on, if any, and gives the page the answer.
  // Called between pumps: the message box blocks until answered.
  void AnswerDialog();
  // Asks the user for the files of the file input the page waits on, if any, and gives them to
  // the page. Called between pumps: it blocks until the paths are typed.
  void AnswerFileChooser();

 private:
  static void OnEvent(std::int32_t event, std::int64_t value, const char* text, void* self);
  void Handle(std::int32_t event, std::int64_t value, const std::string& text);

  const ViewCalls view_;
  SDL_Window* const window_;
  Cursors& cursors_;
  std::string address_;
  std::string title_;
  bool editable_ = false;
  SDL_Rect caret_{};
  int dialog_kind_ = 0;  // 0: none waits
  std::string dialog_message_;
  bool chooser_waits_ = false;
  bool chooser_several_ = false;
  std::string chooser_accept_;
};
