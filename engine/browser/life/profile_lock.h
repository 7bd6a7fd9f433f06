// The claim of one process on a profile directory: two engines writing one set of databases would
// corrupt them, so the second one runs ephemeral instead.
#pragma once

#include <string>

namespace engine {

class ProfileLock {
 public:
  ProfileLock() = default;
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;
  // The claim passes to the new holder: the lock is never let go in between.
  ProfileLock(ProfileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

  // Creates `directory` if missing and locks it for this process; false, with a line on standard
  // error, when it cannot be made or another process holds it.
  bool Acquire(const std::string& directory);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace engine
