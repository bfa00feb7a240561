// Frames for many connections over real loopback TCP, on a loop the test turns itself: the
// writes go out a slice of receivers per turn with other due work in between, and every
// connection still gets its frames in the order they were sent.

#include "server/core/PushFanOut.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/Framing.h"
#include "server/core/Clock.h"
#include "server/core/Connection.h"
#include "server/core/Logger.h"

namespace quintara::server {
namespace {

class IgnoringListener final : public Connection::Listener {
 public:
  void onFrame(Connection&, const wire::Frame&) override {}
  void onClosed(Connection&) override {}
};

std::string pushBytes(const std::string& command) {
  wire::Frame frame;
  frame.mutable_extension_response()->set_command(command);
  return net::encodeFrame(frame).value();
}

class PushFanOutTest : public ::testing::Test {
 protected:
  // `count` server-side connections, each with the client socket at its other end.
  void connect(std::size_t count) {
    asio::ip::tcp::acceptor acceptor(io_, {asio::ip::address_v4::loopback(), 0});
    for (std::size_t i = 0; i < count; ++i) {
      auto& client = clients_.emplace_back(io_);
      client.connect(acceptor.local_endpoint());
      connections_.push_back(std::make_shared<Connection>(acceptor.accept(), i + 1, listener_,
                                                          clock_, logger_, 1 << 20));
    }
  }
  std::size_t written() const {
    std::size_t n = 0;
    for (const auto& connection : connections_) {
      n += connection->queuedBytes() == 0 ? 1 : 0;
    }
    return n;
  }
  // The commands of the `count` frames that client `index` receives.
  std::vector<std::string> received(std::size_t index, std::size_t count) {
    net::FrameDecoder decoder;
    std::vector<std::string> commands;
    wire::Frame frame;
    std::array<char, 4096> buffer{};
    while (commands.size() < count) {
      const auto result = decoder.next(frame);
      if (result == net::FrameDecoder::Result::Frame) {
        commands.push_back(frame.has_extension_response() ? frame.extension_response().command()
                                                          : "other");
        continue;
      }
      EXPECT_EQ(result, net::FrameDecoder::Result::NeedMore);
      const std::size_t n = clients_[index].read_some(asio::buffer(buffer));
      decoder.append(buffer.data(), n);
    }
    return commands;
  }

  asio::io_context io_;
  IgnoringListener listener_;
  SystemClock clock_;
  Logger logger_{[](std::string_view) {}};
  std::vector<asio::ip::tcp::socket> clients_;
  std::vector<std::shared_ptr<Connection>> connections_;
};

TEST_F(PushFanOutTest, WorkDueDuringAFanOutRunsAfterEverySlice) {
  connect(10);
  PushFanOut fanOut(io_.get_executor(), 3);
  const std::string push = pushBytes("updateSlotsInfo");
  for (const auto& connection : connections_) {
    fanOut.send(connection, push);
  }
  // Queued on every receiver at once, written by none yet.
  EXPECT_EQ(written(), 0U);
  for (const auto& connection : connections_) {
    EXPECT_EQ(connection->queuedBytes(), push.size());
  }

  // Stands for the reads and answers that come due while the push goes out.
  std::vector<std::size_t> writtenAtEachTurn;
  std::function<void()> dueWork = [&] {
    writtenAtEachTurn.push_back(written());
    if (written() < connections_.size()) {
      asio::post(io_, dueWork);
    }
  };
  asio::post(io_, dueWork);
  io_.run();
  EXPECT_EQ(writtenAtEachTurn, (std::vector<std::size_t>{3, 6, 9, 10}));
  EXPECT_EQ(fanOut.waiting(), 0U);
  for (std::size_t i = 0; i < clients_.size(); ++i) {
    EXPECT_EQ(received(i, 1), std::vector<std::string>{"updateSlotsInfo"}) << i;
  }
}

TEST_F(PushFanOutTest, EachConnectionGetsItsFramesInTheOrderTheyWereSent) {
  connect(4);
  PushFanOut fanOut(io_.get_executor(), 2);
  for (const auto& connection : connections_) {
    fanOut.send(connection, pushBytes("first"));
  }
  // The last receiver's slice is not due yet when its own answer is sent: the push queued
  // before the answer goes out before it, the one queued after goes out after it.
  wire::Frame answer;
  answer.mutable_extension_response()->set_command("spin");
  connections_[3]->send(answer);
  for (const auto& connection : connections_) {
    fanOut.send(connection, pushBytes("second"));
  }
  // Each receiver waits once, however many pushes it holds.
  EXPECT_EQ(fanOut.waiting(), 4U);
  io_.run();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(received(i, 2), (std::vector<std::string>{"first", "second"})) << i;
  }
  EXPECT_EQ(received(3, 3), (std::vector<std::string>{"first", "spin", "second"}));
}

TEST_F(PushFanOutTest, ClosedAndVanishedReceiversAreSkipped) {
  connect(3);
  PushFanOut fanOut(io_.get_executor(), 1);
  const std::string push = pushBytes("news");
  connections_[0]->close("");
  for (const auto& connection : connections_) {
    fanOut.send(connection, push);
  }
  EXPECT_EQ(connections_[0]->queuedBytes(), 0U);  // nothing queued on a closed connection
  EXPECT_EQ(fanOut.waiting(), 2U);
  connections_[1].reset();  // gone before its slice
  io_.run();
  EXPECT_EQ(fanOut.waiting(), 0U);
  EXPECT_EQ(received(2, 1), std::vector<std::string>{"news"});
}

}  // namespace
}  // namespace quintara::server
