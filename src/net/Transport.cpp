/*
 * Carries one TCP connection over a private asio io_context that makes progress only inside poll()
 * and runFor(). A connect runs from resolving, when the host is a name, through connecting to a
 * repeating read, while writes wait in a queue that is sent one string at a time. Asio still runs
 * the handlers of cancelled operations, so each connection has an `open` flag that its handlers
 * test before they touch the socket or report an event. Errors close the connection first and are
 * reported afterwards.
 */
#include "net/Transport.h"

#include <array>
#include <asio.hpp>
#include <deque>

namespace quintara::net {

namespace {

// Each connect() makes a new Connection instead of reusing the old one, so late handlers of an
// earlier connection see their own closed flag and cannot disturb the new one.
class TcpTransport final : public Transport {
 public:
  explicit TcpTransport(Events& events) : events_(events) {}
  ~TcpTransport() override { close(); }

  void connect(const std::string& host, std::uint16_t port) override {
    close();
    conn_ = std::make_shared<Connection>(io_, events_);
    conn_->start(host, port);
  }

  void write(std::string bytes) override {
    if (conn_)
      conn_->write(std::move(bytes));
  }

  void close() override {
    if (conn_) {
      conn_->close();
      conn_.reset();
    }
  }

  std::size_t poll() override {
    // An io_context that ran out of work counts as stopped and would run nothing more, even with
    // new operations, until restarted.
    if (io_.stopped())
      io_.restart();
    return io_.poll();
  }

  std::size_t runFor(std::chrono::microseconds limit) override {
    if (io_.stopped())
      io_.restart();
    return io_.run_one_for(limit);
  }

  // The string being written stays at the front of the queue until its handler runs, so a
  // non-empty queue covers both waiting and in-flight bytes.
  bool sending() const override { return conn_ && conn_->open && !conn_->queue.empty(); }

  int nativeHandle() const override {
    // While a host name is still being resolved the socket is not open, so the result is -1
    // although a connection exists.
    if (!conn_ || !conn_->socket.is_open())
      return -1;
    return static_cast<int>(const_cast<asio::ip::tcp::socket&>(conn_->socket).native_handle());
  }

 private:
  // One connection; the handlers of its pending operations hold it alive, and check `open` so
  // that nothing is reported once it was closed.
  struct Connection : std::enable_shared_from_this<Connection> {
    Connection(asio::io_context& io, Events& ev) : resolver(io), socket(io), events(ev) {}

    void start(const std::string& host, std::uint16_t port) {
      std::error_code ec;
      const auto address = asio::ip::make_address(host, ec);
      if (!ec) {
        auto endpoints = std::make_shared<std::array<asio::ip::tcp::endpoint, 1>>();
        (*endpoints)[0] = asio::ip::tcp::endpoint(address, port);
        asio::async_connect(socket, *endpoints,
                            [self = shared_from_this(), endpoints](std::error_code e, const auto&) {
                              self->connected(e);
                            });
        return;
      }
      resolver.async_resolve(
          host, std::to_string(port),
          [self = shared_from_this()](std::error_code e, asio::ip::tcp::resolver::results_type r) {
            // Connecting would open the socket again, so a resolve that finishes after close()
            // must stop here.
            if (!self->open)
              return;
            if (e)
              return self->fail("cannot resolve host: " + e.message());
            asio::async_connect(self->socket, r,
                                [self](std::error_code e2, const auto&) { self->connected(e2); });
          });
    }

    void connected(std::error_code e) {
      if (!open)
        return;
      if (e)
        return fail("cannot connect: " + e.message());
      std::error_code ignored;
      socket.set_option(asio::ip::tcp::no_delay(true), ignored);
      // Set before the event, so that a write() made from inside the callback is sent at once
      // instead of only being queued.
      connectedOnce = true;
      events.onTransportConnected();
      // The callback may have closed the connection; `self` in the calling handler keeps this
      // object alive even then.
      if (!open)
        return;
      read();
      flush();
    }

    void read() {
      socket.async_read_some(
          asio::buffer(buffer), [self = shared_from_this()](std::error_code e, std::size_t n) {
            if (!self->open)
              return;
            if (e) {
              return self->fail(e == asio::error::eof ? std::string("connection closed by peer")
                                                      : "read failed: " + e.message());
            }
            // The next read reuses the buffer, so the receiver has to consume or copy the bytes
            // before it returns.
            self->events.onTransportData(self->buffer.data(), n);
            if (self->open)
              self->read();
          });
    }

    void write(std::string bytes) {
      if (!open)
        return;
      queue.push_back(std::move(bytes));
      if (connectedOnce)
        flush();
    }

    void flush() {
      if (!open || writing || queue.empty())
        return;
      writing = true;
      // The buffer refers to the front string itself. Appending to a deque does not move its
      // elements, so write() may queue more meanwhile, and `writing` keeps a second write from
      // mixing its bytes into this one.
      asio::async_write(socket, asio::buffer(queue.front()),
                        [self = shared_from_this()](std::error_code e, std::size_t) {
                          self->writing = false;
                          if (!self->open)
                            return;
                          if (e)
                            return self->fail("write failed: " + e.message());
                          self->queue.pop_front();
                          self->flush();
                        });
    }

    void fail(const std::string& reason) {
      // Closing first means a read and a write that both fail give one report, and the callback
      // may already start a new connect.
      close();
      events.onTransportError(reason);
    }

    void close() {
      if (!open)
        return;
      open = false;
      // The queue is kept: an aborted write may still name its front until its handler runs.
      resolver.cancel();
      std::error_code ignored;
      // Shutdown gives an error on a socket that never connected; it is irrelevant because the
      // close follows.
      socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    }

    asio::ip::tcp::resolver resolver;
    asio::ip::tcp::socket socket;
    Events& events;
    std::array<char, 64 * 1024> buffer{};
    std::deque<std::string> queue;
    bool open = true;
    bool writing = false;
    bool connectedOnce = false;
  };

  Events& events_;
  asio::io_context io_{1};
  std::shared_ptr<Connection> conn_;
};

}  // namespace

std::unique_ptr<Transport> makeTcpTransport(Transport::Events& events) {
  return std::make_unique<TcpTransport>(events);
}

}  // namespace quintara::net
