#pragma once
// A tiny HTTP server on 127.0.0.1 for the network tests: it answers every request with one fixed
// status, or accepts and never answers (a hanging server). `RefusedAddress()` names a port
// nobody listens on. Nothing here reaches beyond the machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LocalHttpServer {
public:
    static constexpr int kHang = -1;

private:
    int listener_ = -1;
    int port_ = 0;
    int status_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
    std::vector<int> held_;  // connections of a hanging server, closed at the end

    static int OpenListener(int& port) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        return fd;
    }

    void Serve() {
        while (!stop_) {
            int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) return;
            if (stop_) {
                ::close(c);
                return;
            }
            ++requests_;
            char buf[2048];
            (void)::recv(c, buf, sizeof buf, 0);
            if (status_ == kHang) {
                held_.push_back(c);
                continue;
            }
            std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

public:
    explicit LocalHttpServer(int status) : status_(status) {
        listener_ = OpenListener(port_);
        ::listen(listener_, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
        for (int c : held_) ::close(c);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/probe"; }
    int requests() const { return requests_; }

    // A port that was open a moment ago and is closed now: connecting is refused.
    static std::string RefusedAddress() {
        int port = 0;
        int fd = OpenListener(port);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(port) + "/probe";
    }
};

}  // namespace testing_support
