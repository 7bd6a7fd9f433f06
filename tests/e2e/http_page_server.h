// A web server on the loopback interface for pages that need an origin of their own (cookies,
// storage, frames of another origin: each server is an origin): each page is served at the path
// it was given, as text/html.
#pragma once

#include <atomic>
#include <chrono>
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

  // Serves `html` at `path` from now on, `delay` after each request, and returns its address.
  std::string Page(const std::string& path, const std::string& html,
                   std::chrono::milliseconds delay = {});
  // Answers `path` with a redirect to `location` from now on and returns its address.
  std::string Redirect(const std::string& path, const std::string& location);
  // Serves `body` at `path` as a file to save, named `filename` ("Content-Disposition:
  // attachment"), and returns its address.
  std::string Attachment(const std::string& path, const std::string& filename,
                         const std::string& body);
  // Serves `body` at `path` as `content_type`, without a name to save it under, and returns its
  // address.
  std::string Typed(const std::string& path, const std::string& content_type,
                    const std::string& body);
  // Serves at `path` the start of a file to save, named `filename`, whose rest never comes: the
  // connection stays open until the server goes. Returns its address.
  std::string Endless(const std::string& path, const std::string& filename);
  // How many requests asked for `path` so far.
  int Requests(const std::string& path);

 private:
  struct Response {
    std::string status;
    std::string content_type;
    std::string headers;  // lines beyond the standard ones, each ending in CRLF
    std::string body;
    std::chrono::milliseconds delay;
    bool endless = false;  // the body is the start of a longer one, whose rest never comes
  };

  std::string Store(const std::string& path, Response response);
  void Serve();
  // Answers the request; false when the connection stays open.
  bool Answer(int connection, const std::string& request);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, Response> pages_;
  std::map<std::string, int> requests_;
  std::thread thread_;
};
