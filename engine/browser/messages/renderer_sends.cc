#include "renderer_sends.h"

#include <atomic>

#include "gobject_ptr.h"
#include "log.h"

namespace engine {

// A message and what it carries, its texts its own: encoded at once, or by the worker while
// `written` is false.
struct RendererSends::Outgoing {
  Outgoing(const std::string& message_name, const std::vector<MessageValue>& message_values)
      : name(message_name), values(message_values), files(g_unix_fd_list_new()) {
    // Every text is copied before any view of it is taken: the vector does not move them then.
    texts.reserve(values.size());
    for (MessageValue& value : values) {
      if (auto* text = std::get_if<std::string_view>(&value)) texts.emplace_back(*text);
    }
    std::size_t next = 0;
    for (MessageValue& value : values) {
      if (std::holds_alternative<std::string_view>(value)) value = std::string_view(texts[next++]);
    }
  }
  ~Outgoing() {
    if (parameters) g_variant_unref(parameters);
  }
  Outgoing(const Outgoing&) = delete;
  Outgoing& operator=(const Outgoing&) = delete;

  void Encode() {
    std::string error;
    parameters = EncodeValues(values, files.get(), error);
    if (parameters) g_variant_ref_sink(parameters);
  }

  const std::string name;
  std::vector<std::string> texts;
  std::vector<MessageValue> values;
  const GObjectPtr<GUnixFDList> files;
  GVariant* parameters = nullptr;
  std::atomic<bool> written{false};
};

namespace {

// The bytes of the values' texts that travel out of line.
std::size_t OutOfLineBytes(const std::vector<MessageValue>& values) {
  std::size_t bytes = 0;
  for (const MessageValue& value : values) {
    const auto* text = std::get_if<std::string_view>(&value);
    if (text && text->size() >= kOutOfLineBytes) bytes += text->size();
  }
  return bytes;
}

}  // namespace

RendererSends::RendererSends(Send send) : send_(std::move(send)) {}

RendererSends::~RendererSends() = default;

bool RendererSends::Queue(const std::string& name, const std::vector<MessageValue>& values,
                          std::string& error) {
  if (!WithinBounds(values, error)) return false;
  const std::size_t bytes = OutOfLineBytes(values);
  if (bytes <= inline_bytes_left_) {
    inline_bytes_left_ -= bytes;
    GObjectPtr<GUnixFDList> files(g_unix_fd_list_new());
    if (waiting_.empty()) {
      send_(name.c_str(), EncodeValues(values, files.get(), error), files.get());
      return true;
    }
    auto outgoing = std::make_shared<Outgoing>(name, values);
    outgoing->Encode();
    outgoing->written = true;
    waiting_.push_back(std::move(outgoing));
    return true;
  }
  auto outgoing = std::make_shared<Outgoing>(name, values);
  waiting_.push_back(outgoing);
  writer_.Run([outgoing] {
    outgoing->Encode();
    outgoing->written.store(true, std::memory_order_release);
  });
  return true;
}

void RendererSends::SendWritten() {
  inline_bytes_left_ = kInlineBytesPerPump;
  while (!waiting_.empty() && waiting_.front()->written.load(std::memory_order_acquire)) {
    const std::shared_ptr<Outgoing> next = std::move(waiting_.front());
    waiting_.pop_front();
    SendOne(*next);
  }
}

void RendererSends::SendOne(Outgoing& outgoing) {
  if (!outgoing.parameters) {
    Log("message %s to the renderer not sent", outgoing.name.c_str());
    return;
  }
  // The message takes a reference of its own; this one goes with `outgoing`.
  send_(outgoing.name.c_str(), outgoing.parameters, outgoing.files.get());
}

}  // namespace engine
