// The host's download directory, held open so that every name is looked up in it and in nothing
// a path could lead to.
//
// WebKit 2.38's network process saves a download at its destination in two files: it creates the
// destination, writes into the destination plus kPartialSuffix, and renames that over the
// destination at the end; a cancelled or failed download has both removed. Without
// allow-overwrite it creates both exclusively (O_CREAT | O_EXCL), which never follows a link and
// never replaces a file. (With allow-overwrite it would reopen an existing partial name through a
// symbolic link, and leave a "~" backup of it.) So a name is taken for a download when neither it
// nor its partial name exists, nor is taken by a download in progress, and WebKit is left to
// create both exclusively itself: a file that appears at either name meanwhile fails the download
// rather than being written through or over.
#pragma once

#include <set>
#include <string>

namespace engine {

constexpr char kPartialSuffix[] = ".wkdownload";

class DownloadDirectory {
 public:
  // Opens `path`, an absolute directory; error() says why it is not open.
  explicit DownloadDirectory(const std::string& path);
  ~DownloadDirectory();
  DownloadDirectory(const DownloadDirectory&) = delete;
  DownloadDirectory& operator=(const DownloadDirectory&) = delete;

  bool is_open() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  // Takes the first free of `name`, "name (1)", ..., for a download in progress, and returns it;
  // empty, with `error` saying why, when none can be taken. Each is tried by creating it and its
  // partial name exclusively, without following links, in the directory; both are removed again
  // for WebKit to create.
  std::string Take(const std::string& name, std::string& error);
  // The download that took `name` ended. Unless it was saved, whatever is left at its names goes.
  void Release(const std::string& name, bool saved);

 private:
  // Creates `name` exclusively and removes it again: false, with errno set, when it cannot be.
  bool Free(const std::string& name) const;

  std::string path_;
  int fd_ = -1;
  std::string error_;
  std::set<std::string> taken_;  // the names of downloads in progress and their partial names
};

}  // namespace engine
