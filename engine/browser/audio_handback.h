// Packets of page sound handed back to the web process that sent them, once it is done sending
// them.
//
// In the web process, wpebackend-fdo 1.14 makes each packet's Wayland object on an event queue
// that it destroyed right after setting up the sound (wpe_audio_source_create binds the audio
// interface on a queue of its own, then destroys the queue), and moves the object to its audio
// thread's queue only after sending it. The release that hands a packet back is an event on that
// object: read by another thread of the web process before the move, it is put on the freed
// queue, and the web process dies in wl_list_insert. A host that releases each packet at once, as
// it arrives, wins that race now and then on a busy machine.
//
// The web process sends a stream's packets one after the other from its streaming thread, so a
// stream's next packet shows that the previous one was moved: the previous one is handed back
// then, and a stream's last packet a second after it came. A packet of a sender not known is
// handed back at once: its sender could be gone later, and a gone sender's packet is freed memory.
#pragma once

#include <chrono>
#include <functional>
#include <map>

#include "audio_streams.h"

namespace engine {

class PacketHandback {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kLastPacketWait = std::chrono::seconds(1);

  // `release` hands one packet back.
  explicit PacketHandback(std::function<void(void* packet)> release);
  // Keeps `packet` of stream `key`, and hands back the one kept for that stream before.
  void Keep(StreamKey key, void* packet, Clock::time_point now);
  // Hands back the packets kept for kLastPacketWait or longer.
  void HandBackOld(Clock::time_point now);
  // The sender disconnected: its packets went with it, and are forgotten.
  void SenderGone(const void* sender);
  // Hands back every packet kept.
  void HandBackAll();
  std::size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    void* packet;
    Clock::time_point since;
  };
  const std::function<void(void*)> release_;
  std::map<StreamKey, Kept> kept_;
};

}  // namespace engine
