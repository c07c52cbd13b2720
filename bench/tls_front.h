#pragma once
// An https front for the loopback server: takes TLS connections on 127.0.0.1:Port() and passes the
// plain requests and replies on to 127.0.0.1:`targetPort`. For benchmarks only.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velkado::bench {

class TlsFront {
 public:
  TlsFront(uint16_t targetPort, const std::string& certFile, const std::string& keyFile);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  bool Ready() const { return context_ != nullptr; }  // false when the certificate could not be loaded
  uint16_t Port() const { return port_; }
  int Handshakes() const { return handshakes_; }    // full handshakes done
  int Resumptions() const { return resumptions_; }  // handshakes that resumed an earlier session

 private:
  struct Conn;
  void AcceptLoop();
  void Run(Conn& conn);

  const uint16_t targetPort_;
  void* context_ = nullptr;  // SSL_CTX*
  int listenFd_ = -1;
  int wakeFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> handshakes_{0}, resumptions_{0};
  std::mutex mutex_;
  std::list<std::unique_ptr<Conn>> conns_;
  std::thread acceptThread_;
};

// Makes a test CA and a server certificate for 127.0.0.1 signed by it in `dir` with the openssl
// command: dir/ca.pem, dir/server.pem, dir/server.key. False when openssl failed.
bool MakeTestCertificates(const std::string& dir);

}  // namespace velkado::bench
