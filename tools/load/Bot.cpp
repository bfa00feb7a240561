/*
 * Plays one guest over a TCP connection: handshake, login, room join, slots info, then one spin
 * after another. Each answer triggers the next request, so onFrame and onAnswer drive the
 * sequence, while the timer only paces the spins. Pushed chips and spin answers go to the balance
 * check in order of arrival, and accepted spins go on to the journal if there is one. Outgoing
 * frames pass through two buffers, so that one write runs at a time. Any failure ends the bot
 * through fail().
 */
#include "Bot.h"

#include <iostream>

#include "LatencyStats.h"
#include "net/Codec.h"

namespace quintara::tools {

namespace {

// Used both for the line numbers sent, 0 to 19, and for the cost of a spin, so the two cannot
// drift apart.
constexpr int kLines = 20;

net::IntArray allLines() {
  net::IntArray lines;
  for (int line = 0; line < kLines; ++line) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

Bot::Bot(asio::io_context& io, Setup setup, BotTotals& totals, LatencyStats& latency,
         std::function<void()> ready)
    : socket_(io),
      setup_(std::move(setup)),
      totals_(totals),
      latency_(latency),
      ready_(std::move(ready)),
      pace_(io) {}

// The bot must already be owned by a shared_ptr, since shared_from_this() needs one. Each handler
// holds such a pointer, which keeps the bot alive until its last pending operation has completed.
void Bot::start() {
  socket_.async_connect(setup_.server, [self = shared_from_this()](const asio::error_code& ec) {
    if (ec) {
      return self->fail("connect: " + ec.message());
    }
    self->socket_.set_option(asio::ip::tcp::no_delay(true));
    wire::Frame frame;
    frame.mutable_handshake()->set_protocol("quintara/1");
    frame.mutable_handshake()->set_client_version("quintara-load");
    self->send(frame);
    self->read();
  });
}

// May come before or after the bot is ready: if it is early, going_ remembers it and the slots
// answer starts the spinning.
void Bot::go() {
  going_ = true;
  // Bots start spread over one interval, so that a paced run does not come in waves.
  due_ = std::chrono::steady_clock::now() +
         std::chrono::nanoseconds(setup_.interval.count() == 0
                                      ? 0
                                      : std::hash<std::string>()(setup_.deviceId) %
                                            setup_.interval.count());
  if (isReady_) {
    spinWhenDue();
  }
}

void Bot::spinWhenDue() {
  // Without an interval the next spin goes out as soon as the last one is answered.
  if (setup_.interval.count() == 0) {
    return spin();
  }
  // The schedule does not slip when an answer is late, so slow answers show in the times
  // instead of lowering the offered load.
  pace_.expires_at(due_);
  // Counted from the previous due time, not from now. At 10 ms per spin, an answer that takes 25
  // ms finds the next due time already past; the wait then ends at once, and the bot spins without
  // pause until it has caught up.
  due_ += setup_.interval;
  pace_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
    if (!ec) {
      self->spin();
    }
  });
}

// The flag goes up before the timer and socket are cancelled, so the handlers that then complete
// with an error find stopped_ set and fail() reports nothing for them.
void Bot::stop() {
  stopped_ = true;
  pace_.cancel();
  asio::error_code ignored;
  socket_.close(ignored);
}

void Bot::giveUpUnlessReady(const std::string& why) {
  if (!isReady_) {
    fail(why);
  }
}

// Counts and prints only the first failure. A bot that was not ready still calls ready_(), so
// whoever waits for all bots is not held up by a dead one; a later go() does no harm, since spin()
// returns on stopped_.
void Bot::fail(const std::string& why) {
  if (stopped_) {
    return;
  }
  ++totals_.failures;
  std::cerr << "quintara-load: bot " << setup_.deviceId.substr(0, 8) << ": " << why << '\n';
  stop();
  if (!isReady_) {
    isReady_ = true;
    ready_();
  }
}

void Bot::read() {
  socket_.async_read_some(asio::buffer(readBuffer_),
                          [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                            if (self->stopped_) {
                              return;
                            }
                            if (ec) {
                              return self->fail("read: " + ec.message());
                            }
                            self->decoder_.append(self->readBuffer_.data(), n);
                            wire::Frame frame;
                            // One read may bring part of a frame or several frames, so everything
                            // complete is handled before reading again.
                            for (;;) {
                              const auto result = self->decoder_.next(frame);
                              if (result == net::FrameDecoder::Result::NeedMore) {
                                break;
                              }
                              if (result == net::FrameDecoder::Result::Error) {
                                return self->fail("bad frame: " + self->decoder_.error());
                              }
                              self->onFrame(frame);
                              // onFrame can end the bot through fail(); the frames still buffered
                              // are then dropped and no new read starts.
                              if (self->stopped_) {
                                return;
                              }
                            }
                            self->read();
                          });
}

void Bot::onFrame(const wire::Frame& frame) {
  switch (frame.body_case()) {
    case wire::Frame::kHandshakeResult: {
      if (!frame.handshake_result().success()) {
        return fail("handshake refused");
      }
      wire::Frame login;
      login.mutable_login_request()->set_zone("QXZone");
      net::TypedObject params;
      params.putString("deviceId", setup_.deviceId);
      params.putString("avatar", "");
      params.putString("displayName", "Guest");
      params.putString("userName", "Guest");
      params.putString("email", "");
      params.putInt("accountType", 2);
      params.putString("platformId", "AND");
      params.putString("providerId", "VLS");
      net::codec::encode(params, login.mutable_login_request()->mutable_params());
      return send(login);
    }
    case wire::Frame::kLoginResult: {
      if (!frame.login_result().success()) {
        return fail("login refused: " + frame.login_result().error_message());
      }
      if (setup_.journal != nullptr) {
        setup_.journal->signedIn(frame.login_result().user().id());
      }
      wire::Frame join;
      join.mutable_join_room_request()->set_room_name("QXRoom");
      return send(join);
    }
    case wire::Frame::kRoomJoinResult: {
      if (!frame.room_join_result().success()) {
        return fail("join refused: " + frame.room_join_result().error_message());
      }
      // Set before the request below, which already carries it, as do the later spins.
      roomId_ = frame.room_join_result().room().id();
      net::TypedObject params;
      params.putInt("slotsId", setup_.slotsId);
      return request("getSlotsInfo", std::move(params));
    }
    case wire::Frame::kUserVariablesUpdate: {
      const auto user = net::codec::decode(frame.user_variables_update().user());
      if (!user) {
        return fail("malformed user variables");
      }
      const net::Value* game = user->variable("gameInfo");
      const net::TypedObject* info = game != nullptr ? game->asObject() : nullptr;
      const auto chips = info != nullptr ? info->getLong("chips") : std::nullopt;
      if (!chips) {
        // An update without "chips" says nothing about the balance and is skipped, not treated as
        // a failure.
        return;
      }
      // The check is fed outside the measured time as well, so its balance stays current; the
      // difference of 0 or 1 adds just this push to the totals.
      const auto changesBefore = balance_.changes();
      balance_.chipsPushed(*chips);
      if (measuring_) {
        ++totals_.chipUpdates;
        totals_.chipChanges += balance_.changes() - changesBefore;
      }
      return;
    }
    case wire::Frame::kExtensionResponse: {
      const auto params = net::codec::decode(frame.extension_response().params());
      if (!params) {
        return fail("malformed answer");
      }
      return onAnswer(frame.extension_response().command(), *params);
    }
    default:
      return;
  }
}

void Bot::onAnswer(const std::string& command, const net::TypedObject& params) {
  // Only the first such answer makes the bot ready; a later one would fall through and count as a
  // push.
  if (command == "getSlotsInfo" && !isReady_) {
    const auto* info = params.getObject("slotsInfo");
    const auto* steps = info != nullptr ? info->getIntArray("betSteps") : nullptr;
    if (steps == nullptr || steps->empty()) {
      return fail("getSlotsInfo without betSteps");
    }
    bet_ = steps->front();
    if (const auto* userSlots = params.getObject("userSlots")) {
      balance_.slotsKnown(*userSlots);
    }
    isReady_ = true;
    ready_();
    if (going_) {
      spinWhenDue();
    }
    return;
  }
  if (command == "spin") {
    // Taken before spinAnswered, which clears the chips at the send; note() needs them afterwards.
    const std::optional<std::int64_t> before = balance_.chipsAtSend();
    const std::int64_t cost = balance_.cost();
    if (const auto problem = balance_.spinAnswered(params)) {
      ++totals_.mismatches;
      // Every mismatch is counted, but only the bot's first is printed.
      if (!mismatchLogged_) {
        mismatchLogged_ = true;
        std::cerr << "quintara-load: bot " << setup_.deviceId.substr(0, 8) << ": " << *problem
                  << '\n';
      }
    }
    // Runs whether or not the bot is measuring, so the journal also gets spins that the totals
    // leave out.
    note(params, before, cost);
    if (measuring_) {
      latency_.add(std::chrono::steady_clock::now() - sentAt_);
      if (params.getBool("success") == false) {
        ++totals_.refused;
      } else {
        ++totals_.spins;
      }
    }
    // The next spin is scheduled only here, after the answer, so at most one is in flight and one
    // set of send values is enough.
    return spinWhenDue();
  }
  if (measuring_) {
    ++totals_.pushes;
  }
}

// Records a spin only if it succeeded and its win and the balances on both sides are known;
// otherwise the journal gets no entry.
void Bot::note(const net::TypedObject& answer, std::optional<std::int64_t> before,
               std::int64_t cost) {
  const net::TypedObject* result = answer.getObject("spinResult");
  const std::optional<std::int64_t> after = balance_.chips();
  if (setup_.journal == nullptr || answer.getBool("success") != true || result == nullptr ||
      !result->getLong("winChips") || !before || !after) {
    return;
  }
  SpinJournal::Spin spin;
  spin.chipsBefore = *before;
  spin.cost = cost;
  spin.win = result->getLong("winChips").value_or(0);
  spin.chipsAfter = *after;
  // What the cost and the win do not explain: going from 1020 to 1620 on a free spin that won 530
  // leaves 70 settled, while a plain lost spin from 1000 to 960 at cost 40 leaves 0.
  spin.settled = spin.chipsAfter - spin.chipsBefore + cost - spin.win;
  setup_.journal->acknowledged(spin);
}

void Bot::spin() {
  if (stopped_) {
    return;
  }
  net::TypedObject params;
  params.putInt("slotsId", setup_.slotsId);
  params.putIntArray("lines", allLines());
  params.putInt("bet", bet_);
  params.putString("autoOption", "");
  params.putInt("autoValue", 0);
  // Comes before the request so that the chips are frozen before the server can push a new
  // balance. The bet is widened first, so the product is computed in 64 bits.
  balance_.spinSent(std::int64_t{bet_} * kLines);
  sentAt_ = std::chrono::steady_clock::now();
  request("spin", std::move(params));
}

void Bot::request(const std::string& command, net::TypedObject params) {
  params.putString("command", command);
  wire::Frame frame;
  auto* request = frame.mutable_extension_request();
  request->set_command(command);
  net::codec::encode(params, request->mutable_params());
  request->set_room_id(roomId_);
  send(frame);
}

void Bot::send(const wire::Frame& frame) {
  net::appendFrame(pending_, frame);
  // A non-empty writing_ means a write is under way; the frame then waits in pending_ until that
  // write's handler flushes again.
  if (writing_.empty()) {
    flush();
  }
}

void Bot::flush() {
  if (pending_.empty() || stopped_) {
    return;
  }
  // writing_ is empty here, so the swap also empties pending_. asio does not copy the bytes, so
  // writing_ must stay untouched until the handler runs.
  writing_.swap(pending_);
  asio::async_write(socket_, asio::buffer(writing_),
                    [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                      // Marks the connection idle again; without it, send() would never start
                      // another write.
                      self->writing_.clear();
                      if (ec) {
                        return self->fail("write: " + ec.message());
                      }
                      self->flush();
                    });
}

}  // namespace quintara::tools
