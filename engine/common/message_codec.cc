#include "message_codec.h"

#include "log.h"

namespace engine {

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

GVariant* EncodeArguments(CefListValue& arguments) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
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
      case VTYPE_STRING:
        entry = g_variant_new_string(arguments.GetString(i).ToString().c_str());
        break;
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
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  const gsize count = g_variant_n_children(parameters);
  for (gsize i = 0; i < count; ++i) {
    GVariant* boxed = g_variant_get_child_value(parameters, i);
    GVariant* entry = g_variant_get_variant(boxed);
    g_variant_unref(boxed);
    bool ok = true;
    if (g_variant_is_of_type(entry, G_VARIANT_TYPE_BOOLEAN)) {
      list->SetBool(i, g_variant_get_boolean(entry));
    } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_INT32)) {
      list->SetInt(i, g_variant_get_int32(entry));
    } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_DOUBLE)) {
      list->SetDouble(i, g_variant_get_double(entry));
    } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_STRING)) {
      list->SetString(i, CefString(g_variant_get_string(entry, nullptr)));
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
  if (!IsValidMessageName(name.c_str(), error)) {
    Log("SendProcessMessage: not sent, %s", error.c_str());
    return nullptr;
  }
  return EncodeArguments(*message.GetArgumentList());
}

}  // namespace engine
