#include "http_page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

HttpPageServer::HttpPageServer() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 16);
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

HttpPageServer::~HttpPageServer() {
  stopping_ = true;
  thread_.join();
  close(listener_);
}

std::string HttpPageServer::Page(const std::string& path, const std::string& html) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_[path] = html;
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string HttpPageServer::Attachment(const std::string& path, const std::string& filename,
                                       const std::string& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  attachments_[path] = filename;
  pages_[path] = body;
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpPageServer::Requests(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_[path];
}

void HttpPageServer::Serve() {
  while (!stopping_) {
    pollfd ready = {listener_, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Answer(connection);
    close(connection);
  }
}

// One request a connection: the path of its first line, the page or 404, then close.
void HttpPageServer::Answer(int connection) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, std::size_t(got));
  }
  const std::size_t start = request.find(' ') + 1;
  const std::string path = request.substr(start, request.find(' ', start) - start);
  std::string body;
  std::string headers = "Content-Type: text/html; charset=utf-8";
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[path];
    const auto page = pages_.find(path);
    found = page != pages_.end();
    if (found) body = page->second;
    const auto attachment = attachments_.find(path);
    if (attachment != attachments_.end()) {
      headers = "Content-Type: application/octet-stream\r\n"
                "Content-Disposition: attachment; filename=\"" + attachment->second + "\"";
    }
  }
  const std::string response = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                               "\r\n" + headers + "\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  for (std::size_t sent = 0; sent < response.size();) {
    const ssize_t wrote = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return;
    sent += std::size_t(wrote);
  }
}
