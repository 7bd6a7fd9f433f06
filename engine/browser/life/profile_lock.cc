/*
 * Claims a profile directory through an exclusive flock on a lock file inside it, held for as long
 * as the object keeps the descriptor open.
 */
#include "profile_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include "log.h"

namespace engine {

// Closing the descriptor releases the flock; a lock that was never acquired, or was moved from,
// holds -1 and closes nothing.
ProfileLock::~ProfileLock() {
  if (fd_ >= 0) close(fd_);
}

bool ProfileLock::Acquire(const std::string& directory) {
  if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) {
    Log("profile directory %s cannot be made; running without a profile", directory.c_str());
    return false;
  }
  const std::string path = directory + "/quorvane.lock";
  // A link planted at the lock's place would have the engine create or lock a file elsewhere.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const int error = errno;
    Log("profile lock %s cannot be opened (%s); running without a profile", path.c_str(),
        error == ELOOP ? "it is a symbolic link" : g_strerror(error));
    return false;
  }
  // LOCK_NB makes a lock held elsewhere fail at once instead of blocking; the file is left in
  // place, since only the lock counts.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    Log("profile directory %s is in use by another process; running without a profile",
        directory.c_str());
    return false;
  }
  // fd_ is set only on success, so held() is true just when the lock is taken.
  fd_ = fd;
  return true;
}

}  // namespace engine
