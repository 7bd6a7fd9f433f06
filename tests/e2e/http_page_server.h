// A web server on the loopback interface for pages that need an origin of their own (cookies,
// storage, frames of another origin: each server is an origin): each page is served at the path
// it was given, as text/html.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class HttpPageServer {
 public:
  HttpPageServer();
  ~HttpPageServer();
  HttpPageServer(const HttpPageServer&) = delete;
  HttpPageServer& operator=(const HttpPageServer&) = delete;

  // Serves `html` at `path` from now on and returns its address.
  std::string Page(const std::string& path, const std::string& html);

 private:
  void Serve();
  void Answer(int connection, const std::string& request);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::thread thread_;
};
