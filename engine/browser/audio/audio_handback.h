// Packets of page sound handed back to the web process that sent them, once it is done sending
// them, and at the pace the sound plays.
//
// In the web process, wpebackend-fdo 1.14 makes each packet's Wayland object on an event queue
// that it destroyed right after setting up the sound (wpe_audio_source_create binds the audio
// interface on a queue of its own, then destroys the queue), and moves the object to its audio
// thread's queue only after sending it. The release that hands a packet back is an event on that
// object: read by another thread of the web process before the move, it is put on the freed
// queue, and the web process dies in wl_list_insert. A host that releases each packet at once, as
// it arrives, wins that race now and then on a busy machine. The web process sends a stream's
// packets one after the other from its streaming thread, so a stream's next packet shows that the
// previous one was moved: only then may the previous one go back. A stream's last packet goes
// back a second after it came. A packet of a sender not known goes back at once: its sender could
// be gone later, and a gone sender's packet is freed memory.
//
// The web process writes packets into its connection as the sound plays, but sends what it wrote
// only when one of its threads wakes: at each frame, else about every 500 ms. Every release wakes
// it. So the packets that may go back are handed back one at a time, a little over a packet's
// length apart, rather than all as a burst arrives: each wakes the web process just after it made
// the stream's next packet, and sound then comes at the pace it plays instead of in bursts.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>

#include "audio_streams.h"

namespace engine {

class PacketHandback {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kLastPacketWait = std::chrono::seconds(1);
  // Beyond this many of a stream's packets free to go back, the oldest go at once.
  static constexpr std::size_t kMostSpread = 4;

  // `release` hands one packet back.
  explicit PacketHandback(std::function<void(void* packet)> release);
  // Keeps `packet` of stream `key`, which plays for `length`; the one kept for that stream before
  // may go back from now on.
  void Keep(StreamKey key, void* packet, Clock::duration length, Clock::time_point now);
  // Once per pump: hands back, for each stream, the next packet free to go back when its turn
  // came, and the packets kept for kLastPacketWait or longer.
  void HandBack(Clock::time_point now);
  // The sender disconnected: its packets went with it, and are forgotten.
  void SenderGone(const void* sender);
  // Hands back every packet kept.
  void HandBackAll();
  // Packets kept, of all streams, whether free to go back or not.
  std::size_t size() const;

 private:
  struct Stream {
    void* newest = nullptr;  // the web process may still be sending it
    Clock::time_point newest_since;
    std::deque<void*> done;  // free to go back
    Clock::duration spacing{};
    Clock::time_point next_turn;
  };
  const std::function<void(void*)> release_;
  std::map<StreamKey, Stream> streams_;
};

}  // namespace engine
