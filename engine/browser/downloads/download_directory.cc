/*
 * Reserves file names in a download directory that is opened once as a path descriptor. Take tries
 * numbered variants of a name, requiring both the name and its partial-file name to be free on
 * disk and not already handed out in taken_. Release returns both names and deletes the files of
 * an unsaved download. If the open fails, every Take reports the saved error.
 */
#include "download_directory.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "download_names.h"

namespace engine {
namespace {

// Names tried before a download fails for want of one.
constexpr int kMaxNumbered = 999;

}  // namespace

DownloadDirectory::DownloadDirectory(const std::string& path)
    : path_(path), fd_(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) error_ = std::strerror(errno);
}

DownloadDirectory::~DownloadDirectory() {
  if (fd_ >= 0) close(fd_);
}

bool DownloadDirectory::Free(const std::string& name) const {
  // The exclusive create fails on any existing entry, including a symlink because of O_NOFOLLOW.
  // The probe file is removed again at once.
  const int file =
      openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return false;
  close(file);
  unlinkat(fd_, name.c_str(), 0);
  return true;
}

std::string DownloadDirectory::Take(const std::string& name, std::string& error) {
  if (fd_ < 0) {
    error = "the download directory " + path_ + " cannot be opened: " + error_;
    return {};
  }
  // At most 1000 numbers are tried, from 0 to kMaxNumbered.
  for (int number = 0; number <= kMaxNumbered; ++number) {
    const std::string candidate = NumberedFileName(name, number);
    const std::string partial = candidate + kPartialSuffix;
    if (taken_.count(candidate) || taken_.count(partial)) continue;
    if (Free(candidate) && Free(partial)) {
      taken_.insert(candidate);
      taken_.insert(partial);
      return candidate;
    }
    // Only EEXIST moves on to the next number. Any other failure, from either probe, ends the
    // search with that error.
    if (errno != EEXIST) {
      error =
          "cannot create a file in the download directory: " + std::string(std::strerror(errno));
      return {};
    }
  }
  error = "no free name for " + name + " in the download directory";
  return {};
}

void DownloadDirectory::Release(const std::string& name, bool saved) {
  const std::string partial = name + kPartialSuffix;
  if (!saved && fd_ >= 0) {
    // Files are deleted only through the descriptor, so an unopened directory is left as it is.
    unlinkat(fd_, name.c_str(), 0);
    unlinkat(fd_, partial.c_str(), 0);
  }
  taken_.erase(name);
  taken_.erase(partial);
}

}  // namespace engine
