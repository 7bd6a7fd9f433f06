// The engine's own messages between the browser side and a page's renderer. They are WebKit user
// messages of the page, apart from the application's process messages (message_codec.h): the
// application never sees them, and the side that receives one checks it as it would a message
// from page-reachable code.
#pragma once

namespace engine {

// Browser to renderer, answered with a reply: the host's script to run in the main frame, its
// UTF-8 bytes as "ay".
constexpr char kRunScript[] = "Quorvane.RunScript";
// The reply, "b": true for the completion value as JSON, false for an error message. The text
// travels in the file of the reply's one descriptor (a memfd), so that an outcome of megabytes
// never passes through the browser's main loop: UTF-8 without NUL, at most kMaxTextBytes
// (message_codec.h), the file's whole content.
constexpr char kScriptOutcome[] = "Quorvane.ScriptOutcome";

// Renderer to browser, without parameters, around each call of the main frame's window.open
// (engine/renderer/window_notices.h): a new window the view is asked for in between is the main
// frame's.
constexpr char kMainFrameOpens[] = "Quorvane.MainFrameOpens";
constexpr char kMainFrameOpened[] = "Quorvane.MainFrameOpened";
// Renderer to browser, "(sb)": the main frame's document activated a link to the address (false)
// or submitted a form to it (true). Longer addresses are not noted.
constexpr char kMainFrameFollows[] = "Quorvane.MainFrameFollows";
constexpr unsigned kMaxNotedAddressBytes = 64 * 1024;
// Renderer to browser, "(sbs)": a click activated a link of a frame's document to the address;
// true when the link asks for a download, with its download attribute's value as the name
// (engine/renderer/download_link_notices.h). Longer addresses and names are not noted.
constexpr char kLinkClicked[] = "Quorvane.LinkClicked";

// Renderer to browser, "(s)": a click reached a file input of one of the page's frames, whose
// accept attribute is the text ("" when absent; longer ones are not noted). The file chooser
// that click opens, if any, is asked for before kFileInputClickEnded, sent on the renderer's next
// turn (engine/renderer/file_input_notices.h).
constexpr char kFileInputClicked[] = "Quorvane.FileInputClicked";
constexpr char kFileInputClickEnded[] = "Quorvane.FileInputClickEnded";
constexpr unsigned kMaxNotedAcceptBytes = 64 * 1024;

// Renderer to browser, "(ddmsmsmsb)": a trusted contextmenu event that the page did not prevent
// (engine/renderer/context_menu_watcher.h), with the event's screen point, the link, the image,
// the selected text and whether the element under the point takes text. An address longer than
// kMaxMenuAddressBytes is sent as none; the selection is cut to kMaxMenuSelectionBytes.
constexpr char kContextMenu[] = "Quorvane.ContextMenu";
constexpr unsigned kMaxMenuAddressBytes = 64 * 1024;
constexpr unsigned kMaxMenuSelectionBytes = 64 * 1024;

// Renderer to browser, without parameters: a trusted paste event on an element that takes text,
// which the page did not prevent and the renderer did (engine/renderer/paste_watcher.h); the
// browser side inserts the clipboard's text as typed text.
constexpr char kPasteAsTyped[] = "Quorvane.PasteAsTyped";

}  // namespace engine
