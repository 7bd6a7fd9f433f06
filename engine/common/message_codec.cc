#include "message_codec.h"

#include <unistd.h>

#include "log.h"

namespace engine {
namespace {

std::string TooMany(std::size_t count) {
  return std::to_string(count) + " arguments, more than " + std::to_string(kMaxArguments);
}

std::string TooLong() {
  return "strings longer than " + std::to_string(kMaxTextBytes) + " bytes in all";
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
    if (static_cast<unsigned char>(name[i]) < 0x20 || name[i] == 0x7F) {
      error = "control character in name";
      return false;
    }
  }
  return true;
}

GVariant* EncodeArguments(CefListValue& arguments, std::string& error) {
  if (arguments.GetSize() > kMaxArguments) {
    error = TooMany(arguments.GetSize());
    return nullptr;
  }
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  std::size_t text_bytes = 0;
  for (std::size_t i = 0; i < arguments.GetSize(); ++i) {
    GVariant* entry = nullptr;
    switch (arguments.GetType(i)) {
      case VTYPE_BOOL:
        entry = g_variant_new_boolean(arguments.GetBool(i));
        break;
      case VTYPE_INT:
        entry = g_variant_new_int32(arguments.GetInt(i));
        break;
      case VTYPE_DOUBLE:
        entry = g_variant_new_double(arguments.GetDouble(i));
        break;
      case VTYPE_STRING: {
        const std::string text = arguments.GetString(i).ToString();
        text_bytes += text.size();
        if (text_bytes > kMaxTextBytes) {
          g_variant_builder_clear(&builder);
          error = TooLong();
          return nullptr;
        }
        entry = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1);
        break;
      }
      default:
        entry = g_variant_new_tuple(nullptr, 0);
        break;
    }
    g_variant_builder_add(&builder, "v", entry);
  }
  return g_variant_builder_end(&builder);
}

CefRefPtr<CefProcessMessage> DecodeMessage(const char* name, GVariant* parameters,
                                           std::string& error) {
  if (!IsValidMessageName(name, error)) return nullptr;
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("av"))) {
    error = "arguments are not a list of values";
    return nullptr;
  }
  const gsize count = g_variant_n_children(parameters);
  if (count > kMaxArguments) {
    error = TooMany(count);
    return nullptr;
  }
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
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
      if (text_bytes > kMaxTextBytes) {
        error = TooLong();
        ok = false;
      } else {
        list->SetString(i, CefString(cef_string::Utf8ToUtf16(bytes, size)));
      }
    } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_UNIT)) {
      list->SetNull(i);
    } else {
      error = "argument " + std::to_string(i) + " has type " + g_variant_get_type_string(entry);
      ok = false;
    }
    g_variant_unref(entry);
    if (!ok) return nullptr;
  }
  return message;
}

GVariant* EncodeMessage(CefProcessMessage& message, std::string& name) {
  name = message.GetName().ToString();
  std::string error;
  GVariant* parameters = nullptr;
  if (IsValidMessageName(name.c_str(), error)) {
    parameters = EncodeArguments(*message.GetArgumentList(), error);
  }
  if (!parameters) Log("SendProcessMessage: not sent, %s", error.c_str());
  return parameters;
}

void CloseAttachedDescriptors(GUnixFDList* descriptors) {
  if (!descriptors) return;
  gint count = 0;
  gint* stolen = g_unix_fd_list_steal_fds(descriptors, &count);
  for (gint i = 0; i < count; ++i) close(stolen[i]);
  g_free(stolen);
}

}  // namespace engine
