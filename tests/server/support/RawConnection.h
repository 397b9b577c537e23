#pragma once

// A bare TCP connection to a test server on loopback, for what an HTTP client never does:
// sending a request a few bytes at a time, holding a connection open without a word, reading
// exactly what the server answered and whether it closed.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace servertest {

class RawConnection {
  public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // False once the server has closed or reset the connection.
    bool Send(std::string_view bytes);
    // Reads until the server closes the connection or `limit` passes; true when it closed.
    // What came is appended to Received().
    bool WaitClosed(std::chrono::milliseconds limit);
    // Reads until Received() holds a whole answer (headers and Content-Length body) or `limit`
    // passes.
    bool WaitAnswer(std::chrono::milliseconds limit);
    const std::string& Received() const { return received_; }
    // The body of the first answer received (empty without one).
    std::string Body() const;
    // Forgets the first answer received, so that the next one comes first.
    void TakeAnswer();
    void Close();

  private:
    // One read of what is there within `limit`: 1 data, 0 closed, -1 nothing yet.
    int ReadSome(std::chrono::milliseconds limit);
    // The Content-Length of the answer whose headers end at `head`.
    size_t BodyLength(size_t head) const;

    int fd_ = -1;
    std::string received_;
};

}  // namespace servertest
