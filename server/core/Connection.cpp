/*
 * Runs one socket as two asynchronous chains. Bytes read go through the decoder, whole frames go
 * to the listener, and the next read starts once the decoder runs dry. Outgoing frames gather in
 * `pending_`, and flush() swaps them into `writing_` and runs again after each write until nothing
 * is left. Pending operations hold shared_from_this(), so a shared_ptr must own the object before
 * start(). Nothing is locked: calls must stay on the loop's thread.
 */
#include "server/core/Connection.h"

#include "server/core/Clock.h"
#include "server/core/Logger.h"

namespace quintara::server {

namespace {

std::string describe(const asio::ip::tcp::socket& socket) {
  asio::error_code ec;
  const auto endpoint = socket.remote_endpoint(ec);
  if (ec) {
    return "?";
  }
  return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

}  // namespace

// `peer_` is read from the member `socket_`, declared before it, because the parameter has been
// moved from by then.
Connection::Connection(asio::ip::tcp::socket socket, std::uint64_t id, Listener& listener,
                       const Clock& clock, Logger& logger, std::size_t maxPendingOutput)
    : socket_(std::move(socket)),
      id_(id),
      listener_(&listener),
      clock_(clock),
      logger_(logger),
      maxPendingOutput_(maxPendingOutput),
      peer_(describe(socket_)),
      lastReceived_(clock.steadyNow()) {
  asio::error_code ignored;
  // Answers are small and latency matters more than packet count.
  socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
}

void Connection::start() {
  read();
}

void Connection::read() {
  socket_.async_read_some(
      asio::buffer(readBuffer_),
      [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
        // Returning without another read() ends the read chain; bytes that arrive while closing
        // are dropped.
        if (!self->open_ || self->closeWhenFlushed_) {
          return;
        }
        if (ec) {
          // A peer closing its socket is normal: no log line for it.
          self->close(ec == asio::error::eof || ec == asio::error::connection_reset
                          ? ""
                          : "read failed: " + ec.message());
          return;
        }
        self->received(n);
      });
}

void Connection::received(std::size_t bytes) {
  // Any bytes count as activity, even part of a frame.
  lastReceived_ = clock_.steadyNow();
  decoder_.append(readBuffer_.data(), bytes);
  for (;;) {
    switch (decoder_.next(frame_)) {
      case net::FrameDecoder::Result::Frame:
        if (listener_ != nullptr) {
          listener_->onFrame(*this, frame_);
        }
        // onFrame() may have closed the connection; frames still in the decoder are then not
        // delivered.
        if (!open_ || closeWhenFlushed_) {
          return;
        }
        continue;
      case net::FrameDecoder::Result::NeedMore:
        read();
        return;
      case net::FrameDecoder::Result::Error:
        close("bad frame: " + decoder_.error());
        return;
    }
  }
}

void Connection::send(const wire::Frame& frame) {
  if (!open_) {
    return;
  }
  if (!net::appendFrame(pending_, frame)) {
    logger_.line("connection " + std::to_string(id_) + ": dropped an outgoing frame over 1 MiB");
    return;
  }
  queued();
}

bool Connection::queueEncoded(std::string_view frames) {
  if (!open_) {
    return false;
  }
  pending_.append(frames);
  // True only if no flush is coming by itself: a scheduled one, or the one after the running
  // write, would take these bytes along.
  return withinBacklog() && !flushScheduled_ && writing_.empty();
}

void Connection::queued() {
  if (withinBacklog()) {
    scheduleFlush();
  }
}

bool Connection::withinBacklog() {
  // `writing_` counts in full until its write completes. With a limit of 1000, 600 bytes being
  // written and 500 pending close the connection; exactly 1000 is still allowed.
  if (pending_.size() + writing_.size() > maxPendingOutput_) {
    close("output backlog over " + std::to_string(maxPendingOutput_) + " bytes");
    return false;
  }
  return true;
}

void Connection::scheduleFlush() {
  // Frames queued in the same turn of the loop (a variable update and its answer) leave in one
  // write.
  if (flushScheduled_ || !writing_.empty()) {
    return;
  }
  flushScheduled_ = true;
  asio::post(socket_.get_executor(), [self = shared_from_this()] {
    self->flushScheduled_ = false;
    self->flush();
  });
}

void Connection::flush() {
  if (!open_ || !writing_.empty()) {
    return;
  }
  if (pending_.empty()) {
    if (closeWhenFlushed_) {
      close("");
    }
    return;
  }
  // The write reads `writing_` until it completes, so that buffer must stay untouched; new frames
  // go to `pending_` meanwhile.
  writing_.swap(pending_);
  asio::async_write(
      socket_, asio::buffer(writing_),
      [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
        self->writing_.clear();
        if (!self->open_) {
          return;
        }
        if (ec) {
          self->close(ec == asio::error::broken_pipe || ec == asio::error::connection_reset
                          ? ""
                          : "write failed: " + ec.message());
          return;
        }
        self->flush();
      });
}

void Connection::closeAfterSending(std::string_view reason) {
  if (!open_) {
    return;
  }
  if (!reason.empty()) {
    logger_.line("connection " + std::to_string(id_) + " (" + peer_ + "): " + std::string(reason));
  }
  // The close itself happens in flush() once both buffers are empty. If a write is running,
  // scheduleFlush() does nothing and that write's completion gets there.
  closeWhenFlushed_ = true;
  scheduleFlush();
}

void Connection::close(std::string_view reason) {
  if (!open_) {
    return;
  }
  // Cleared first, so a second close() returns early and onClosed() is posted only once.
  open_ = false;
  if (!reason.empty()) {
    logger_.line("connection " + std::to_string(id_) + " (" + peer_ +
                 ") closed: " + std::string(reason));
  }
  asio::error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  // Posted because close() may run inside the listener's own onFrame(). `listener_` is tested when
  // the post runs, as detach() may come in between.
  asio::post(socket_.get_executor(), [self = shared_from_this()] {
    if (self->listener_ != nullptr) {
      self->listener_->onClosed(*self);
    }
  });
}

}  // namespace quintara::server
