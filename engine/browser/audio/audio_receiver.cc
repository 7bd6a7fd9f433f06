#include "audio_receiver.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wpe/extensions/audio.h>
#include <wpe/fdo.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "audio_handback.h"
#include "audio_senders.h"
#include "audio_streams.h"
#include "engine.h"
#include "engine_context.h"
#include "log.h"
#include "page_audio.h"

namespace engine {
namespace {

// A web process must not make the host allocate without bound: WebKit's packets hold tens of
// milliseconds of sound, some kilobytes.
constexpr std::size_t kMaxPacketBytes = 16 << 20;

AudioStreams& Streams() {
  static AudioStreams streams;
  return streams;
}

PacketHandback& Handback() {
  static PacketHandback handback([](void* packet) {
    wpe_audio_packet_export_release(static_cast<wpe_audio_packet_export*>(packet));
  });
  return handback;
}

void QueueEnd(std::optional<std::uint64_t> sound) {
  if (sound) QueuePageAudio(AudioPacket::End(*sound));
}

// The backend calls the receiver from its Wayland server's source, which it put on the
// thread-default context of its initialization: the engine's. So the calls come from the
// engine's work on the engine's thread (checked here); anything else is refused, since the
// streams and the queue belong to that thread.
bool InEngineWork() {
  if (g_main_context_is_owner(EngineMainContext())) return true;
  static bool logged = false;
  if (!logged) Log("page audio arrived outside the engine's work; dropped");
  logged = true;
  return false;
}

StreamKey KeyOf(std::uint32_t id) { return StreamKey{AudioRequestSender(), id}; }

// The web process that sent a packet. The packet's export is, in wpebackend-fdo 1.14, a struct
// whose one member is the packet's Wayland resource (wpe_audio_packet_export_release posts the
// release on it): read there, it names the sender of even the first packet, which may come
// before anything else shows the backend's server. Other versions are not looked into.
StreamKey PacketKey(wpe_audio_packet_export* exported, std::uint32_t id) {
  static const bool known_layout =
      wpe_fdo_get_major_version() == 1 && wpe_fdo_get_minor_version() == 14;
  if (!known_layout) return KeyOf(id);
  return StreamKey{AudioResourceSender(*reinterpret_cast<wl_resource**>(exported)), id};
}

// How long a packet plays: WebKit's packets hold 3 to 46 ms (see docs/browser.md); one of a stream
// not known counts as 10 ms.
PacketHandback::Clock::duration PacketLength(StreamKey key, std::uint32_t size) {
  const std::int64_t length = Streams().LengthUs(key, size);
  return std::chrono::microseconds(length > 0 ? std::min<std::int64_t>(length, 1'000'000) : 10'000);
}

// The packet's bytes. WebKit 2.38 passes the packet's size in bytes where the receiver's
// signature says frames (checked: a 40 ms packet of 44.1 kHz stereo S16LE gave 7056, the size of
// its memfd); the size is bounded by the file's, and read rather than mapped, so that a file
// that shrinks meanwhile cannot fault the host.
std::optional<std::vector<std::uint8_t>> ReadPacket(int fd, std::uint32_t size) {
  struct stat file;
  if (fstat(fd, &file) != 0) return std::nullopt;
  const std::size_t wanted = std::min<std::size_t>(size, std::size_t(std::max<off_t>(file.st_size, 0)));
  if (wanted > kMaxPacketBytes) {
    Log("page audio packet of %zu bytes dropped", wanted);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(wanted);
  std::size_t read = 0;
  while (read < wanted) {
    const ssize_t got = pread(fd, bytes.data() + read, wanted - read, off_t(read));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    read += std::size_t(got);
  }
  bytes.resize(read);
  return bytes;
}

void HandleStart(void*, std::uint32_t id, std::int32_t channels, const char* format,
                 std::int32_t sample_rate) {
  // What the header calls the layout is the GStreamer format name ("S16LE", "F32LE", ...).
  if (InEngineWork()) QueueEnd(Streams().Start(KeyOf(id), channels, format, sample_rate));
}

// The backend closes `fd` once this returns. The packet must be handed back (else the web process
// keeps each packet's memfd open: over a hundred after a few seconds of sound), but not yet.
void HandlePacket(void*, wpe_audio_packet_export* exported, std::uint32_t id, std::int32_t fd,
                  std::uint32_t size) {
  if (!InEngineWork()) {
    wpe_audio_packet_export_release(exported);
    return;
  }
  const StreamKey key = PacketKey(exported, id);
  std::optional<std::vector<std::uint8_t>> bytes;
  if (Engine::Get() && HasPageAudioListener()) bytes = ReadPacket(fd, size);
  Handback().Keep(key, exported, PacketLength(key, size), PacketHandback::Clock::now());
  if (!bytes) return;
  if (std::optional<AudioPacket> packet = Streams().Packet(key, std::move(*bytes))) {
    QueuePageAudio(std::move(*packet));
  }
}

void HandleStop(void*, std::uint32_t id) {
  if (InEngineWork()) QueueEnd(Streams().Stop(KeyOf(id)));
}

void HandlePause(void*, std::uint32_t id) {
  if (InEngineWork()) QueueEnd(Streams().Pause(KeyOf(id)));
}

void HandleResume(void*, std::uint32_t id) {
  if (InEngineWork()) Streams().Resume(KeyOf(id));
}

void SenderGone(wl_client* sender) {
  Handback().SenderGone(sender);
  for (std::uint64_t sound : Streams().SenderGone(sender)) QueuePageAudio(AudioPacket::End(sound));
}

}  // namespace

void ReceivePageAudio() {
  static const wpe_audio_receiver receiver = {&HandleStart, &HandlePacket, &HandleStop,
                                              &HandlePause, &HandleResume};
  static bool registered = false;
  if (registered) return;
  registered = true;
  SetAudioSenderGoneHandler(&SenderGone);
  wpe_audio_register_receiver(&receiver, nullptr);
}

void HandBackAudioPackets() { Handback().HandBack(PacketHandback::Clock::now()); }

void ForgetAudioStreams() {
  Streams().Clear();
  Handback().HandBackAll();
}

}  // namespace engine
