#include "http_page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <vector>

namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";

// Loops until every byte is sent, and gives up silently once send fails or returns zero;
// MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE.
void SendAll(int connection, const std::string& text) {
  for (std::size_t sent = 0; sent < text.size();) {
    const ssize_t wrote = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return;
    sent += std::size_t(wrote);
  }
}

}  // namespace

HttpPageServer::HttpPageServer() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed address leaves port 0, so the kernel picks a free port; getsockname reads it back
  // into port_.
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 16);
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, so Serve sees listener_ and port_ already set.
  thread_ = std::thread([this] { Serve(); });
}

HttpPageServer::~HttpPageServer() {
  // Serve sees this at the top of its loop, after at most one 50 ms poll or a pending answer's
  // delay.
  stopping_ = true;
  thread_.join();
  close(listener_);
}

std::string HttpPageServer::Page(const std::string& path, const std::string& html,
                                 std::chrono::milliseconds delay) {
  return Store(path, Response{"200 OK", kHtml, "", html, delay});
}

std::string HttpPageServer::Redirect(const std::string& path, const std::string& location) {
  return Store(path, Response{"302 Found", kHtml, "Location: " + location + "\r\n", "", {}});
}

std::string HttpPageServer::Attachment(const std::string& path, const std::string& filename,
                                       const std::string& body) {
  return Store(path, Response{"200 OK", "application/octet-stream",
                              "Content-Disposition: attachment; filename=\"" + filename + "\"\r\n",
                              body, {}});
}

std::string HttpPageServer::Typed(const std::string& path, const std::string& content_type,
                                  const std::string& body) {
  return Store(path, Response{"200 OK", content_type, "", body, {}});
}

std::string HttpPageServer::Endless(const std::string& path, const std::string& filename) {
  // Content-Length will claim 1024 copies of this 64 KiB body (65536 * 1024 = 67108864 bytes), but
  // only one copy is sent, so the client keeps waiting on the open connection.
  Response response{"200 OK", "application/octet-stream",
                    "Content-Disposition: attachment; filename=\"" + filename + "\"\r\n",
                    std::string(64 * 1024, 'x'), {}};
  response.endless = true;
  return Store(path, std::move(response));
}

int HttpPageServer::Requests(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_[path];
}

std::string HttpPageServer::Store(const std::string& path, Response response) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second call with the same path replaces the earlier response.
  pages_[path] = std::move(response);
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Connections are read side by side: a browser may open one and send nothing on it for a while.
void HttpPageServer::Serve() {
  std::map<int, std::string> requests;  // what each open connection sent so far
  std::vector<int> held;                 // connections of endless answers
  while (!stopping_) {
    std::vector<pollfd> ready = {{listener_, POLLIN, 0}};
    for (const auto& request : requests) ready.push_back({request.first, POLLIN, 0});
    // The timeout makes the loop recheck stopping_. ready[0] is the listener; connections start at
    // index 1.
    if (poll(ready.data(), ready.size(), 50) <= 0) continue;
    for (std::size_t i = 1; i < ready.size(); ++i) {
      if (!ready[i].revents) continue;
      const int connection = ready[i].fd;
      std::string& request = requests[connection];
      char buffer[4096];
      // A result of zero or less skips both sends and reaches the close below.
      const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
      if (got > 0) request.append(buffer, std::size_t(got));
      // What is not plain HTTP (a TLS handshake) gets a 400 at once rather than a wait for a
      // request's end.
      const bool http = !request.empty() && std::isupper(static_cast<unsigned char>(request[0]));
      if (got > 0 && !http) SendAll(connection, "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
      // Headers are not yet complete, so keep buffering; any body after the blank line is ignored.
      if (got > 0 && http && request.find("\r\n\r\n") == std::string::npos) continue;
      if (got > 0 && http && !Answer(connection, request)) {
        // Endless answers stay open until Serve returns.
        held.push_back(connection);
      } else {
        close(connection);
      }
      // Erased in every case: each connection gets one request.
      requests.erase(connection);
    }
    if (ready[0].revents) {
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      // Inserting an empty buffer makes the next poll watch this connection.
      if (connection >= 0) requests[connection];
    }
  }
  for (const auto& request : requests) close(request.first);
  for (const int connection : held) close(connection);
}

// One request a connection: the path of its first line, the page or 404, then close (an endless
// answer stays open).
bool HttpPageServer::Answer(int connection, const std::string& request) {
  // Takes the text between the first two spaces, e.g. "GET /a.html HTTP/1.1" gives "/a.html"; a
  // query string stays part of the path.
  const std::size_t start = request.find(' ') + 1;
  const std::string path = request.substr(start, request.find(' ', start) - start);
  Response answer{"404 Not Found", kHtml, "", "", {}};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[path];
    const auto page = pages_.find(path);
    if (page != pages_.end()) answer = page->second;
  }
  // Sleeps on the server thread, so every other connection waits too.
  std::this_thread::sleep_for(answer.delay);
  const std::size_t length = answer.endless ? answer.body.size() * 1024 : answer.body.size();
  const std::string response = "HTTP/1.1 " + answer.status + "\r\n" + answer.headers +
                               "Content-Type: " + answer.content_type + "\r\nContent-Length: " +
                               std::to_string(length) +
                               "\r\nConnection: close\r\n\r\n" + answer.body;
  SendAll(connection, response);
  return !answer.endless;
}
