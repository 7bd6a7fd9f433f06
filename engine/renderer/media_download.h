// The body of one media address on a host scheme: read whole on the main thread, through the
// page's own loader, and served from memory to a GStreamer streaming thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
namespace renderer {

class MediaDownload {
 public:
  // A page may point a media element at a huge or endless resource: beyond this, reading stops
  // and the element fails.
  static constexpr std::size_t kMaxBytes = std::size_t(256) << 20;

  explicit MediaDownload(std::string url) : url_(std::move(url)) {}
  MediaDownload(const MediaDownload&) = delete;
  MediaDownload& operator=(const MediaDownload&) = delete;

  const std::string& url() const { return url_; }

  // The reading side. False when reading should stop: the source stopped, or the body passed
  // kMaxBytes (which fails the download).
  bool Append(const void* data, std::size_t size);
  // Ends the download: complete with an empty `error`, failed with a reason. Only the first end
  // counts.
  void Finish(const std::string& error);

  // The source's side. Its stop: reading ends, nobody waits any more.
  void Cancel();
  // While interrupted (the source flushes), Wait returns at once.
  void Interrupt(bool interrupted);

  enum class Outcome { kComplete, kFailed, kInterrupted };
  // Waits until the download ends or is interrupted. Once complete, Bytes() no longer changes.
  Outcome Wait();
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::string Error();
  // The body's size once complete.
  bool CompleteSize(std::uint64_t& size);

 private:
  const std::string url_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint8_t> bytes_;
  bool finished_ = false;
  bool cancelled_ = false;
  bool interrupted_ = false;
  std::string error_;
};

}  // namespace renderer
}  // namespace engine
