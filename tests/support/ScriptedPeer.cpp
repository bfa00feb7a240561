/*
 * Plays the server side of one client connection on a loopback port and lets a test script the
 * answers. The socket work happens in Impl's handlers, run either by poll on the caller's thread
 * or by the thread from startThread. read decodes incoming frames, records them and calls the
 * responder registered for their body; send, sendRaw and closeConnection post to the io_context,
 * where flush writes the queue in order. The mutex covers the responders, the recorded frames and
 * the status flags, which tests reach from their own thread.
 */
#include "ScriptedPeer.h"

#include <array>
#include <asio.hpp>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "net/Framing.h"

namespace quintara::test {

// Every handler captures a raw pointer: the Impl owns the io_context, whose destruction drops
// the pending handlers without running them.
struct ScriptedPeer::Impl {
  explicit Impl(ScriptedPeer& owner)
      : self(owner), acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    port = acceptor.local_endpoint().port();
    acceptor.async_accept([this](std::error_code e, asio::ip::tcp::socket s) {
      if (e)
        return;
      socket.emplace(std::move(s));
      std::error_code ignored;
      socket->set_option(asio::ip::tcp::no_delay(true), ignored);
      {
        std::lock_guard lock(mutex);
        isAccepted = true;
      }
      // Closing the acceptor limits the peer to one connection.
      acceptor.close(ignored);
      read();
      // Writes whatever was queued before the client connected; flush does nothing until the
      // socket exists.
      flush();
    });
  }

  void read() {
    socket->async_read_some(asio::buffer(buffer), [this](std::error_code e, std::size_t n) {
      if (e) {
        markClientClosed();
        return closeSocket();
      }
      decoder.append(buffer.data(), n);
      wire::Frame frame;
      // One read may hold several frames or part of one, so decoding runs until NeedMore.
      for (;;) {
        const auto result = decoder.next(frame);
        if (result == net::FrameDecoder::Result::NeedMore)
          break;
        if (result == net::FrameDecoder::Result::Error) {
          {
            std::lock_guard lock(mutex);
            sawProtocolError = true;
          }
          return closeSocket();
        }
        // Copied so that it runs without the lock: a responder that calls on or received would
        // otherwise deadlock on the non-recursive mutex.
        Responder responder;
        {
          std::lock_guard lock(mutex);
          frames.push_back(frame);
          auto it = responders.find(frame.body_case());
          if (it != responders.end())
            responder = it->second;
        }
        if (responder)
          responder(self, frame);
      }
      if (socket && socket->is_open())
        read();
    });
  }

  // Runs on the peer's thread.
  void enqueue(std::string bytes) {
    queue.push_back(std::move(bytes));
    flush();
  }

  // Keeps at most one async_write running, as overlapping writes on a socket could interleave
  // their bytes. Each successful write pops the front and calls flush again until the queue is
  // empty; only then does a requested close take effect.
  void flush() {
    if (!socket || !socket->is_open() || writing)
      return;
    if (queue.empty()) {
      if (closeRequested)
        closeSocket();
      return;
    }
    writing = true;
    // The buffer points into queue.front(), so the string must stay there until the write
    // completes; push_back on a deque does not move it.
    asio::async_write(*socket, asio::buffer(queue.front()), [this](std::error_code e, std::size_t) {
      writing = false;
      if (e) {
        markClientClosed();
        return closeSocket();
      }
      queue.pop_front();
      flush();
    });
  }

  void requestClose() {
    closeRequested = true;
    flush();
  }

  // Runs on any read or write error, not just on an orderly end of the stream.
  void markClientClosed() {
    std::lock_guard lock(mutex);
    sawClientClose = true;
  }

  void closeSocket() {
    if (!socket || !socket->is_open())
      return;
    std::error_code ignored;
    socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket->close(ignored);
  }

  ScriptedPeer& self;
  asio::io_context io{1};
  asio::ip::tcp::acceptor acceptor;
  std::optional<asio::ip::tcp::socket> socket;
  std::uint16_t port = 0;
  std::array<char, 64 * 1024> buffer{};
  net::FrameDecoder decoder;
  std::deque<std::string> queue;
  bool writing = false;
  bool closeRequested = false;

  std::thread thread;
  // Keeps run() from returning while no handler is pending.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;

  mutable std::mutex mutex;  // guards what follows
  std::map<int, Responder> responders;
  std::vector<wire::Frame> frames;
  bool isAccepted = false;
  bool sawClientClose = false;
  bool sawProtocolError = false;
};

ScriptedPeer::ScriptedPeer() : impl_(std::make_unique<Impl>(*this)) {}

ScriptedPeer::~ScriptedPeer() {
  // The thread is joined first, so no handler can use the socket while it is closed here.
  stop();
  impl_->closeSocket();
}

std::uint16_t ScriptedPeer::port() const {
  return impl_->port;
}

std::size_t ScriptedPeer::poll() {
  // An io_context that ran out of work counts as stopped, and poll would then run nothing until
  // restart.
  if (impl_->io.stopped())
    impl_->io.restart();
  return impl_->io.poll();
}

void ScriptedPeer::startThread() {
  if (impl_->thread.joinable())
    return;
  impl_->work.emplace(impl_->io.get_executor());
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

void ScriptedPeer::stop() {
  if (!impl_->thread.joinable())
    return;
  impl_->work.reset();
  impl_->io.stop();
  impl_->thread.join();
}

void ScriptedPeer::on(wire::Frame::BodyCase body, Responder responder) {
  std::lock_guard lock(impl_->mutex);
  impl_->responders[body] = std::move(responder);
}

void ScriptedPeer::answerHandshake(bool success, std::string error) {
  on(wire::Frame::kHandshake, [success, error](ScriptedPeer& peer, const wire::Frame&) {
    wire::Frame answer;
    answer.mutable_handshake_result()->set_success(success);
    answer.mutable_handshake_result()->set_error_message(error);
    peer.send(answer);
    // The refusal still goes out before the close, since requestClose waits for the queue to
    // drain.
    if (!success)
      peer.closeConnection();
  });
}

void ScriptedPeer::send(const wire::Frame& frame) {
  auto bytes = net::encodeFrame(frame);
  sendRaw(bytes ? std::move(*bytes) : std::string());
}

void ScriptedPeer::sendRaw(std::string bytes) {
  // Posting lets a test call this from its own thread while only handlers touch the queue.
  asio::post(impl_->io,
             [impl = impl_.get(), b = std::move(bytes)]() mutable { impl->enqueue(std::move(b)); });
}

void ScriptedPeer::closeConnection() {
  asio::post(impl_->io, [impl = impl_.get()] { impl->requestClose(); });
}

bool ScriptedPeer::accepted() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->isAccepted;
}

bool ScriptedPeer::clientClosed() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sawClientClose;
}

bool ScriptedPeer::protocolError() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sawProtocolError;
}

std::vector<wire::Frame> ScriptedPeer::received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->frames;
}

std::size_t ScriptedPeer::receivedCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->frames.size();
}

std::vector<wire::Frame> ScriptedPeer::receivedOf(wire::Frame::BodyCase body) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<wire::Frame> out;
  for (const auto& f : impl_->frames) {
    if (f.body_case() == body)
      out.push_back(f);
  }
  return out;
}

// Calls step, then done, until done is true, the timeout passes or maxIterations is used up. The
// deadline is checked after done, so even a zero timeout allows one full round. With maxIterations
// 0 step does not run and the result is done() alone.
bool pumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds timeout, std::size_t maxIterations) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (std::size_t i = 0; i < maxIterations; ++i) {
    step();
    if (done())
      return true;
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::yield();
  }
  return done();
}

}  // namespace quintara::test
