/*
 * Keeps one media body behind a single mutex: the reading side appends and finishes it, while the
 * streaming side cancels, interrupts and waits, and each change wakes waiters through `changed_`.
 * Any failure discards the bytes, so only a complete body keeps them.
 */
#include "media_download.h"

namespace engine {
namespace renderer {

bool MediaDownload::Append(const void* data, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cancelled_ || finished_) return false;
  // Written as a subtraction so the sum cannot overflow; holding 256 MiB minus 10 bytes, an
  // 11-byte append fails.
  if (size > kMaxBytes - bytes_.size()) {
    finished_ = true;
    error_ = "larger than 256 MiB";
    bytes_ = {};
    changed_.notify_all();
    return false;
  }
  const auto* begin = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), begin, begin + size);
  return true;
}

void MediaDownload::Finish(const std::string& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (finished_) return;
  finished_ = true;
  error_ = error;
  if (!error.empty()) bytes_ = {};
  changed_.notify_all();
}

void MediaDownload::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

void MediaDownload::Interrupt(bool interrupted) {
  std::lock_guard<std::mutex> lock(mutex_);
  interrupted_ = interrupted;
  changed_.notify_all();
}

MediaDownload::Outcome MediaDownload::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate guards against spurious wakeups.
  changed_.wait(lock, [this] { return finished_ || interrupted_ || cancelled_; });
  // Finished is checked first, so an ended download reports its outcome even while interrupted.
  if (finished_) return error_.empty() ? Outcome::kComplete : Outcome::kFailed;
  return Outcome::kInterrupted;
}

std::string MediaDownload::Error() {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

bool MediaDownload::CompleteSize(std::uint64_t& size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!finished_ || !error_.empty()) return false;
  size = bytes_.size();
  return true;
}

}  // namespace renderer
}  // namespace engine
