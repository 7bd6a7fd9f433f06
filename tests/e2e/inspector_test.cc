// The remote inspector over loopback HTTP. WebKit reads the inspector's address once in a
// process, so these cases have a binary of their own, and each case runs in a process of its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "library_host.h"

namespace {

// A port nothing listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

class Inspector : public LibraryHost {
 protected:
  // GET `path` from 127.0.0.1:`port` over a plain socket, pumping the engine meanwhile; the
  // whole response, or empty when there was none in time.
  std::string Fetch(int port, const std::string& path) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
      close(fd);
      return {};
    }
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    std::size_t sent = 0;
    std::string response;
    bool ended = false;
    PumpUntil(
        [&] {
          pollfd ready = {fd, short(sent < request.size() ? POLLOUT : POLLIN), 0};
          if (poll(&ready, 1, 0) <= 0) return false;
          if (ready.revents & (POLLERR | POLLNVAL)) return ended = true;
          if (sent < request.size()) {
            const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += std::size_t(n);
            return false;
          }
          char buffer[4096];
          const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
          if (n > 0) response.append(buffer, std::size_t(n));
          return ended = n <= 0 && !(n < 0 && errno == EAGAIN);
        },
        std::chrono::seconds(10));
    close(fd);
    return ended ? response : std::string();
  }
};

// A page of the view is listed at "/" of the inspector's address, served while the host pumps.
TEST_F(Inspector, ListsThePageOverLoopbackHttp) {
  const int port = FreePort();
  ASSERT_GT(port, 0);
  const std::string address = "127.0.0.1:" + std::to_string(port);
  ASSERT_EQ(QUORV_SetOption("inspector-address", address.c_str()), 1);
  const std::string title = "inspected-page-7f3a";
  ASSERT_EQ(Start(HtmlPage("<title>" + title + "</title><p>hello</p>").c_str(), 64, 64), 1);
  ASSERT_TRUE(NextFrame());
  // The page registers with the inspector a moment after it shows.
  std::string listing;
  ASSERT_TRUE(PumpUntil([&] {
    listing = Fetch(port, "/");
    return listing.find(title) != std::string::npos;
  })) << listing;
  EXPECT_EQ(listing.rfind("HTTP/1.", 0), 0u) << listing;
  EXPECT_NE(listing.find(" 200 "), std::string::npos) << listing;
}

// Once the engine has started, the address can no longer change: WebKit read it then.
TEST_F(Inspector, RefusedAfterTheFirstStart) {
  ASSERT_EQ(Start(HtmlPage("<p>page</p>").c_str(), 64, 64), 1);
  EXPECT_EQ(QUORV_SetOption("inspector-address", "127.0.0.1:9226"), 0);
  Stop();
  EXPECT_EQ(QUORV_SetOption("inspector-address", "127.0.0.1:9226"), 0);
  EXPECT_EQ(QUORV_SetOption("inspector-address", ""), 0);
}

// Only loopback: the checks of every form are the engine's unit tests; these go through the
// library's call before any start.
TEST_F(Inspector, OnlyLoopbackIsTaken) {
  const char* const refused[] = {"0.0.0.0:9226", "192.168.1.10:9226", "example.org:9226",
                                 "127.0.0.1", "127.0.0.1:0", "[::]:9226", "localhost"};
  for (const char* address : refused) {
    EXPECT_EQ(QUORV_SetOption("inspector-address", address), 0) << address;
  }
  const char* const taken[] = {"127.0.0.1:9226", "localhost:9227", "[::1]:9228", ""};
  for (const char* address : taken) {
    EXPECT_EQ(QUORV_SetOption("inspector-address", address), 1) << address;
  }
}

}  // namespace
