#include "tls_front.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench_support.h"
#include "connection_threads.h"

#include <cerrno>
#include <cstdlib>

namespace velkado::bench {
namespace {

int ConnectTo(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

struct TlsFront::Conn {
  int client = -1;
  std::thread thread;
  std::atomic<bool> done{false};
};

TlsFront::TlsFront(uint16_t targetPort, const std::string& certFile, const std::string& keyFile)
    : targetPort_(targetPort) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (context && SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) == 1 &&
      SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) == 1) {
    // Back to poll() after a record that carried no data, instead of blocking for the next one.
    SSL_CTX_clear_mode(context, SSL_MODE_AUTO_RETRY);
    context_ = context;
  } else {
    SSL_CTX_free(context);
    return;
  }
  listenFd_ = ListenOnLoopback(port_);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TlsFront::~TlsFront() {
  if (!context_) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
  acceptThread_.join();
  for (auto& conn : conns_) conn->thread.join();
  ::close(listenFd_);
  ::close(wakeFd_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void TlsFront::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno == EINTR) continue;
    if (fds[1].revents != 0) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    StartConnectionThread(conns_, fd, [this](Conn& conn) { Run(conn); });
  }
}

void TlsFront::Run(Conn& conn) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  SSL_set_fd(ssl, conn.client);
  const int one = 1;
  ::setsockopt(conn.client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  int server = -1;
  if (SSL_accept(ssl) == 1) {
    (SSL_session_reused(ssl) ? resumptions_ : handshakes_)++;
    server = ConnectTo(targetPort_);
  }
  if (server >= 0) ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  char buffer[64 * 1024];
  while (server >= 0) {
    if (SSL_pending(ssl) == 0) {
      pollfd fds[3] = {{conn.client, POLLIN, 0}, {server, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      if (::poll(fds, 3, -1) < 0 && errno != EINTR) break;
      if (fds[2].revents != 0) break;
      if (fds[1].revents != 0) {
        const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
        if (n <= 0 || SSL_write(ssl, buffer, static_cast<int>(n)) <= 0) break;
      }
      if (fds[0].revents == 0) continue;
    }
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n > 0) {
      if (!SendAll(server, buffer, static_cast<std::size_t>(n))) break;
    } else if (SSL_get_error(ssl, n) != SSL_ERROR_WANT_READ) {
      break;
    }
  }
  if (server >= 0) ::close(server);
  SSL_free(ssl);
  ::close(conn.client);
  conn.done = true;
}

bool MakeTestCertificates(const std::string& dir) {
  const std::string d = "'" + dir + "'";
  const std::string script =
      "cd " + d +
      " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem"
      " -days 2 -subj /CN=velkado-bench-ca"
      " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr"
      " -subj /CN=127.0.0.1"
      " && printf 'subjectAltName=IP:127.0.0.1\\n' > san.txt"
      " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2"
      " -extfile san.txt";
  return std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace velkado::bench
