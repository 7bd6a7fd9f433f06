/*
 * Encodes application messages as a GVariant list of variants, "av", and decodes them back into
 * CEF process messages, bounding the argument count and the total text bytes. Short texts travel
 * inline as byte arrays; texts of kOutOfLineBytes or more go into memory files appended to the
 * message's descriptor list, and the entry holds the file's index and the text's length.
 * MessageFiles takes the received descriptors and closes them when it goes, and decoding reads
 * out-of-line texts from them only after checking they are memory files. OutOfLineBytes gauges
 * that volume without decoding.
 */
#include "message_codec.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "log.h"

namespace engine {
namespace {

// An out-of-line text's entry: the index of its file among the message's descriptors, its length.
constexpr char kOutOfLineType[] = "(ht)";

std::string TooMany(std::size_t count) {
  return std::to_string(count) + " arguments, more than " + std::to_string(kMaxArguments);
}

std::string TooLong() {
  return "strings longer than " + std::to_string(kMaxTextBytes) + " bytes in all";
}

// A memory file holding `text`, appended to `files`: its index there, or -1 when the system
// gives no such file.
int AttachText(std::string_view text, GUnixFDList* files) {
  // MFD_CLOEXEC keeps the descriptor out of spawned processes; the list takes its own duplicate,
  // so this one is closed either way.
  const int fd = memfd_create("quorvane-text", MFD_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t wrote = write(fd, text.data() + written, text.size() - written);
    // An interrupted write is retried; any other error or a zero write stops the loop, leaving
    // written short so that no index is returned.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    written += std::size_t(wrote);
  }
  const int index = written == text.size() ? g_unix_fd_list_append(files, fd, nullptr) : -1;
  close(fd);
  return index;
}

GVariant* EncodeText(std::string_view text, GUnixFDList* files) {
  // Without a descriptor list or a memory file the text still goes inline, only through the
  // message itself.
  if (text.size() >= kOutOfLineBytes && files) {
    const int index = AttachText(text, files);
    if (index >= 0) return g_variant_new(kOutOfLineType, gint32(index), guint64(text.size()));
  }
  // Element size 1 makes an "ay" byte array with no terminating NUL, so the length alone bounds
  // the text.
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1);
}

// Reads the `size` bytes at the start of file `index` into `text`. Only memory files are read,
// whose reads never block; the bytes are copied before anything looks at them, so a sender that
// writes on meanwhile changes nothing but its own text.
bool ReadOutOfLine(const MessageFiles& files, gint32 index, guint64 size, std::string& text,
                   std::string& error) {
  // The index comes from the message, so it is checked against the descriptors actually received.
  if (index < 0 || std::size_t(index) >= files.size()) {
    error = "out-of-line text in file " + std::to_string(index) + " of " +
            std::to_string(files.size());
    return false;
  }
  const int fd = files.at(std::size_t(index));
  struct stat status;
  // F_GET_SEALS succeeds only on files that support seals, so disk files, pipes and sockets, whose
  // reads could block, are refused.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || fcntl(fd, F_GET_SEALS) < 0) {
    error = "out-of-line text not in a memory file";
    return false;
  }
  // A file shorter than the stated length is refused before a buffer of that length is made.
  if (std::uint64_t(status.st_size) < size) {
    error = "out-of-line text longer than its file";
    return false;
  }
  text.assign(size, '\0');
  for (std::size_t done = 0; done < size;) {
    // pread at offset done leaves the descriptor's shared file position alone, which the sender
    // may still move.
    const ssize_t got = pread(fd, &text[done], size - done, off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = "out-of-line text cut short";
      return false;
    }
    done += std::size_t(got);
  }
  return true;
}

}  // namespace

bool IsValidMessageName(const char* name, std::string& error) {
  if (!name || !*name) {
    error = "empty name";
    return false;
  }
  const std::size_t length = std::char_traits<char>::length(name);
  if (length > kMaxNameBytes) {
    error = "name longer than " + std::to_string(kMaxNameBytes) + " bytes";
    return false;
  }
  if (!g_utf8_validate(name, static_cast<gssize>(length), nullptr)) {
    error = "name is not UTF-8";
    return false;
  }
  for (std::size_t i = 0; i < length; ++i) {
    // Bytes below 0x20 and DEL are refused; bytes of multibyte UTF-8 characters are all 0x80 or
    // above, so they pass.
    if (static_cast<unsigned char>(name[i]) < 0x20 || name[i] == 0x7F) {
      error = "control character in name";
      return false;
    }
  }
  return true;
}

bool WithinBounds(const std::vector<MessageValue>& values, std::string& error) {
  if (values.size() > kMaxArguments) {
    error = TooMany(values.size());
    return false;
  }
  std::size_t text_bytes = 0;
  for (const MessageValue& value : values) {
    // Only texts count toward kMaxTextBytes; bools, numbers and nulls do not.
    if (const auto* text = std::get_if<std::string_view>(&value)) text_bytes += text->size();
  }
  if (text_bytes > kMaxTextBytes) {
    error = TooLong();
    return false;
  }
  return true;
}

GVariant* EncodeValues(const std::vector<MessageValue>& values, GUnixFDList* files,
                       std::string& error) {
  if (!WithinBounds(values, error)) return nullptr;
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  // Each value is wrapped as a variant, so the receiver learns its type from the entry itself.
  for (const MessageValue& value : values) {
    GVariant* entry = nullptr;
    if (const bool* flag = std::get_if<bool>(&value)) {
      entry = g_variant_new_boolean(*flag);
    } else if (const int* number = std::get_if<int>(&value)) {
      entry = g_variant_new_int32(*number);
    } else if (const double* real = std::get_if<double>(&value)) {
      entry = g_variant_new_double(*real);
    } else if (const auto* text = std::get_if<std::string_view>(&value)) {
      entry = EncodeText(*text, files);
    } else {
      // monostate, the null slot, becomes the unit tuple "()", which decoding turns back into a
      // null.
      entry = g_variant_new_tuple(nullptr, 0);
    }
    g_variant_builder_add(&builder, "v", entry);
  }
  return g_variant_builder_end(&builder);
}

std::vector<MessageValue> ArgumentValues(CefListValue& arguments,
                                         std::vector<std::shared_ptr<const std::string>>& texts) {
  std::vector<MessageValue> values(arguments.GetSize());
  for (std::size_t i = 0; i < values.size(); ++i) {
    switch (arguments.GetType(i)) {
      case VTYPE_BOOL:
        values[i] = arguments.GetBool(i);
        break;
      case VTYPE_INT:
        values[i] = arguments.GetInt(i);
        break;
      case VTYPE_DOUBLE:
        values[i] = arguments.GetDouble(i);
        break;
      case VTYPE_STRING:
        // The copy is kept alive in texts since the value only views it, so texts must outlive the
        // returned values.
        texts.push_back(arguments.GetString(i).ToSharedString());
        values[i] = std::string_view(*texts.back());
        break;
      // Other CEF types stay monostate and are sent as null.
      default:
        break;
    }
  }
  return values;
}

GVariant* EncodeArguments(CefListValue& arguments, GUnixFDList* files, std::string& error) {
  // Counted before ArgumentValues copies any string, so an oversized list is refused cheaply.
  if (arguments.GetSize() > kMaxArguments) {
    error = TooMany(arguments.GetSize());
    return nullptr;
  }
  std::vector<std::shared_ptr<const std::string>> texts;
  return EncodeValues(ArgumentValues(arguments, texts), files, error);
}

MessageFiles::MessageFiles(GUnixFDList* list) {
  if (!list) return;
  gint count = 0;
  // Stealing leaves the list without the descriptors, so this object alone closes each one when
  // destroyed.
  gint* stolen = g_unix_fd_list_steal_fds(list, &count);
  fds_.assign(stolen, stolen + count);
  g_free(stolen);
}

MessageFiles::~MessageFiles() {
  for (int fd : fds_) close(fd);
}

CefRefPtr<CefProcessMessage> DecodeMessage(const char* name, GVariant* parameters,
                                           const MessageFiles& files, std::string& error) {
  if (!IsValidMessageName(name, error)) return nullptr;
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("av"))) {
    error = "arguments are not a list of values";
    return nullptr;
  }
  const gsize count = g_variant_n_children(parameters);
  // Checked before any entry is read or the list is sized.
  if (count > kMaxArguments) {
    error = TooMany(count);
    return nullptr;
  }
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  // Sizing up front leaves any slot that is not set null.
  list->SetSize(count);
  std::size_t text_bytes = 0;
  // An iterator walks the list once; reading the children by index would check the offsets
  // before each one again.
  GVariantIter iter;
  g_variant_iter_init(&iter, parameters);
  GVariant* entry = nullptr;
  for (gsize i = 0; g_variant_iter_next(&iter, "v", &entry); ++i) {
    bool ok = true;
    if (g_variant_is_of_type(entry, G_VARIANT_TYPE_BOOLEAN)) {
      list->SetBool(i, g_variant_get_boolean(entry));
    } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_INT32)) {
      list->SetInt(i, g_variant_get_int32(entry));
    } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_DOUBLE)) {
      list->SetDouble(i, g_variant_get_double(entry));
    } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_BYTESTRING)) {
      gsize size = 0;
      const auto* bytes =
          static_cast<const char*>(g_variant_get_fixed_array(entry, &size, sizeof(char)));
      text_bytes += size;
      // Text bytes are summed across entries, so many short inline texts meet the same bound as
      // one long one.
      ok = text_bytes <= kMaxTextBytes;
      if (ok) list->SetString(i, CefString(std::string(bytes, size)));
    } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE(kOutOfLineType))) {
      gint32 index = 0;
      guint64 size = 0;
      g_variant_get(entry, kOutOfLineType, &index, &size);
      // text_bytes never exceeds kMaxTextBytes here, so the subtraction cannot wrap, and a huge
      // stated size is refused before the file is read.
      ok = size <= kMaxTextBytes - text_bytes;
      std::string text;
      if (ok) {
        text_bytes += size;
        ok = ReadOutOfLine(files, index, size, text, error);
      }
      if (ok) list->SetString(i, CefString(std::move(text)));
    } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_UNIT)) {
      list->SetNull(i);
    } else {
      error = "argument " + std::to_string(i) + " has type " + g_variant_get_type_string(entry);
      ok = false;
    }
    // Each entry from g_variant_iter_next is a new reference, dropped before any early return.
    g_variant_unref(entry);
    if (!ok) {
      // Only the size bounds fail without setting error, so an empty error means the text total
      // was exceeded.
      if (error.empty()) error = TooLong();
      return nullptr;
    }
  }
  return message;
}

std::size_t OutOfLineBytes(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("av"))) return 0;
  std::size_t bytes = 0;
  GVariantIter iter;
  g_variant_iter_init(&iter, parameters);
  GVariant* entry = nullptr;
  // Looks at no more than kMaxArguments entries, as decoding refuses a longer list.
  for (gsize i = 0; i < kMaxArguments && g_variant_iter_next(&iter, "v", &entry); ++i) {
    const bool out_of_line = g_variant_is_of_type(entry, G_VARIANT_TYPE(kOutOfLineType));
    gint32 index = 0;
    guint64 size = 0;
    if (out_of_line) g_variant_get(entry, kOutOfLineType, &index, &size);
    g_variant_unref(entry);
    // More than a message may carry: decoding refuses it after reading at most the bound.
    if (size > kMaxTextBytes - bytes) return kMaxTextBytes;
    bytes += std::size_t(size);
  }
  return bytes;
}

GVariant* EncodeMessage(CefProcessMessage& message, std::string& name, GUnixFDList* files) {
  // name is filled even when encoding fails.
  name = message.GetName().ToString();
  std::string error;
  GVariant* parameters = nullptr;
  if (IsValidMessageName(name.c_str(), error)) {
    parameters = EncodeArguments(*message.GetArgumentList(), files, error);
  }
  // Failures are logged here; the caller gets null and no error text.
  if (!parameters) Log("SendProcessMessage: not sent, %s", error.c_str());
  return parameters;
}

}  // namespace engine
