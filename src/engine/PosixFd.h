// What the POSIX back end and its trash share: a descriptor closed with its owner, and the
// system's words for an error number.
#pragma once

#ifndef _WIN32

#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine::posix {

inline std::string errorText(int error) {
    return std::generic_category().message(error);
}

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

} // namespace engine::posix

#endif
