// How a process message travels between the browser and a renderer: a WebKit user message whose
// name is the message's name and whose parameters are its argument list as a GVariant "av",
// each entry a boolean, int32, double, a string or the unit "()" for null. A string travels as its
// UTF-8 bytes ("ay", so that NUL travels too) or, from kOutOfLineBytes on, in a memory file of its
// own attached to the message, its entry then "(ht)": the file's index among the message's
// descriptors and the text's length in bytes. WebKit then carries a descriptor instead of
// megabytes, and the receiver reads the text when and where it chooses.
#pragma once

#include <gio/gunixfdlist.h>
#include <glib.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cef_process_message.h"

namespace engine {

// Bounds of one message, on both sides: a renderer is not trusted.
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxArguments = 1024;
// All string arguments of a message together, in UTF-8 bytes.
constexpr std::size_t kMaxTextBytes = 16 * 1024 * 1024;
// Strings of at least this many bytes travel out of line.
constexpr std::size_t kOutOfLineBytes = 64 * 1024;

// One argument as it travels: a string is a view of its UTF-8 bytes.
using MessageValue = std::variant<std::monostate, bool, int, double, std::string_view>;

// True when the values are within the bounds of a message, else false with `error`.
bool WithinBounds(const std::vector<MessageValue>& values, std::string& error);

// A new floating "av" holding the values, the files of out-of-line texts appended to `files`; or
// null with `error` when the values are over the bounds. A text that no memory file can hold
// travels inline.
GVariant* EncodeValues(const std::vector<MessageValue>& values, GUnixFDList* files,
                       std::string& error);

// The values of an argument list; their texts are views of `texts`, shared with the list.
std::vector<MessageValue> ArgumentValues(CefListValue& arguments,
                                         std::vector<std::shared_ptr<const std::string>>& texts);
// EncodeValues for an argument list.
GVariant* EncodeArguments(CefListValue& arguments, GUnixFDList* files, std::string& error);

// The sending side: the message's name in `name` and a new floating "av" of its arguments, files
// appended to `files`, or null, with a log line, when the receiving side would refuse the message.
GVariant* EncodeMessage(CefProcessMessage& message, std::string& name, GUnixFDList* files);

// The descriptors a received message carries, taken out of its list: closed when this goes. An
// open descriptor sent by the other process would otherwise stay open in this one.
class MessageFiles {
 public:
  MessageFiles() = default;
  // Takes every descriptor of `list` (null: none).
  explicit MessageFiles(GUnixFDList* list);
  ~MessageFiles();
  MessageFiles(MessageFiles&& other) noexcept : fds_(std::move(other.fds_)) { other.fds_.clear(); }
  MessageFiles& operator=(MessageFiles&&) = delete;
  MessageFiles(const MessageFiles&) = delete;
  MessageFiles& operator=(const MessageFiles&) = delete;

  std::size_t size() const { return fds_.size(); }
  int at(std::size_t index) const { return fds_[index]; }

 private:
  std::vector<int> fds_;
};

// The message, or null with `error` describing why it was refused. Messages come from
// page-reachable code, so nothing about them is trusted: the name must be non-empty, at most
// kMaxNameBytes and free of control characters, and the parameters exactly as encoded above and
// within the bounds; an out-of-line text must lie in a memory file (whose reads never block) that
// holds it whole. Texts that are not UTF-8 have U+FFFD for what is malformed. Takes time linear in
// the size of the parameters and of the texts read.
CefRefPtr<CefProcessMessage> DecodeMessage(const char* name, GVariant* parameters,
                                           const MessageFiles& files, std::string& error);

// The bytes of out-of-line text that decoding `parameters` would read, as their entries give them:
// what a message costs its receiver beyond its parameters. Malformed entries count for nothing
// here; DecodeMessage refuses them.
std::size_t OutOfLineBytes(GVariant* parameters);

// The name rule of DecodeMessage, for the sending side.
bool IsValidMessageName(const char* name, std::string& error);

}  // namespace engine
