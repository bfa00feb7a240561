/*
 * Runs the mob board from one frame listener: a countdown, then timed play, then the score popup.
 * A playing frame updates the clock and the wanted board size, fills empty holes from the pools,
 * moves the hammer and steps the mobs. During play a hole number is either the id of a mob on
 * board_ or an entry in freeHoles_, and fillBoard() and removeMob() move it between the two.
 * Touches hit one mob through onTouch(), or the whole board through the hammer.
 */
#include "game/mini/mob/MobGameplayScreen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

#include "game/mini/BonusGameRoot.h"
#include "game/mini/MiniSoundManager.h"
#include "game/mini/MobGameEvent.h"
#include "game/mini/mob/MobFactory.h"
#include "game/mini/mob/MobUI.h"
#include "game/mini/mob/ScorePopup.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace quintara::game {

namespace {

// The cast yields null both for a missing child and for one of another type, so one check covers
// both.
template <class T>
std::shared_ptr<T> part(const runtime::Node& root, std::string_view name) {
  auto typed = std::dynamic_pointer_cast<T>(root.childByName(name));
  if (!typed) {
    throw std::logic_error("the mob board has no " + std::string(name) +
                           " of the kind its screen needs");
  }
  return typed;
}

}  // namespace

MobGameplayScreen::MobGameplayScreen() = default;

MobGameplayScreen::~MobGameplayScreen() {
  // Mobs held elsewhere must not reach back into a screen that is gone.
  for (const auto* list : {&board_, &ordinaryPool_, &specialPool_}) {
    for (const auto& mob : *list) {
      mob->setGameplayScreen(nullptr);
    }
  }
}

void MobGameplayScreen::onBuilt() {
  readChildren();
  freeHoles_.reserve(HOLES);
  for (int hole = 1; hole <= HOLES; ++hole) {
    freeHoles_.push_back(hole);
  }
  // Room for a full board in every list, so that no frame grows one.
  board_.reserve(HOLES);
  stepping_.reserve(HOLES);
  ordinaryPool_.reserve(HOLES);
  specialPool_.reserve(HOLES);
  // Made up front so that play starts with mobs at hand; takeMob() makes more if a pool runs dry.
  for (int i = 0; i < ORDINARY_POOL; ++i) {
    ordinaryPool_.push_back(newMob(MobUI::MOB));
  }
  for (int i = 0; i < SPECIAL_POOL; ++i) {
    specialPool_.push_back(newMob(MobUI::SPECIAL_MOB));
  }

  runtime::Runtime& rt = runtime::Runtime::current();
  hammer_ = rt.symbols().createAs<runtime::Clip>(HAMMER_SYMBOL);
  if (!hammer_) {
    throw std::logic_error("the art has no hammer symbol '" + std::string(HAMMER_SYMBOL) + "'");
  }
  hammer_->gotoAndStop(1);
  // Measured once on frame 1, so the start and exit positions do not shift with the frame the clip
  // is showing.
  hammerWidth_ = hammer_->width();
  scorePopup_ = MobFactory::getInstance().createScorePopup();

  timeDisplay_->setText("");
  smashDisplay_->setText("");
  gameRunning_ = true;
  countingDown_ = true;
  debugLabel_->setVisible(false);
  // onFrame() uses the displays, pools and hammer prepared above, so it is subscribed after them.
  frame_ = subscribe(runtime::Event::ENTER_FRAME, [this](runtime::Event&) { onFrame(); });
  // Phones send touches; elsewhere the mouse stands in for the finger.
  touchEvents_ = rt.stage().screen().cpuArchitecture == "ARM";
  touch_ = subscribe(
      touchEvents_ ? runtime::PointerEvent::TOUCH_BEGIN : runtime::PointerEvent::MOUSE_DOWN,
      [this](runtime::Event& event) { onTouch(event); });
}

void MobGameplayScreen::readChildren() {
  const auto guide = childByName("_holeGuide");
  if (!guide) {
    throw std::logic_error("the mob board has no _holeGuide");
  }
  for (int hole = 1; hole <= HOLES; ++hole) {
    holes_[static_cast<std::size_t>(hole - 1)] = guide->childByName("hole" + std::to_string(hole));
    if (!holes_[static_cast<std::size_t>(hole - 1)]) {
      throw std::logic_error("the mob board has no marker hole" + std::to_string(hole));
    }
  }
  mobContainer_ = childByName("_mobContainer");
  if (!mobContainer_) {
    throw std::logic_error("the mob board has no _mobContainer");
  }
  timeDisplay_ = part<runtime::TextField>(*this, "_timeDisplay");
  smashDisplay_ = part<runtime::TextField>(*this, "_smashDisplay");
  debugLabel_ = part<runtime::TextField>(*this, "_debugLabel");
  countDownDisplay_ = part<runtime::Clip>(*this, "_countDownDisplay");
}

const runtime::Node::Ptr& MobGameplayScreen::holeMarker(int hole) const {
  // Holes count from 1 and the array from 0; hole 0 or one beyond HOLES makes at() throw
  // std::out_of_range.
  return holes_.at(static_cast<std::size_t>(hole - 1));
}

std::shared_ptr<MobUI> MobGameplayScreen::newMob(int type) {
  auto mob = MobFactory::getInstance().createMob(type);
  mob->setGameplayScreen(this);
  return mob;
}

std::shared_ptr<MobUI> MobGameplayScreen::takeMob(int type) {
  auto& pool = type == MobUI::MOB ? ordinaryPool_ : specialPool_;
  if (pool.empty()) {
    // Guarantees that back() below has an element. The extra mob joins the pool for good once
    // removeMob() returns it.
    pool.push_back(newMob(type));
  }
  auto mob = std::move(pool.back());
  pool.pop_back();
  return mob;
}

void MobGameplayScreen::onFrame() {
  if (!gameRunning_) {
    return;
  }
  ++frameCount_;
  const double rate = stage() != nullptr ? stage()->frameRate() : 60.0;
  // Time is counted in frames, not read from a clock: at 60 frames a second, frame 150 gives
  // floor(2.5) = 2. Slow rendering therefore stretches the game.
  elapsedSeconds_ = static_cast<int>(std::floor(frameCount_ / rate));
  if (countingDown_) {
    if (elapsedSeconds_ < COUNTDOWN_SECONDS) {
      // Clip frames start at 1, so second 0 shows frame 1.
      countDownDisplay_->gotoAndStop(elapsedSeconds_ + 1);
      return;
    }
    countingDown_ = false;
    // Restarts the count so that game time excludes the countdown; this same frame carries on as
    // second 0 of play.
    frameCount_ = 0;
    elapsedSeconds_ = 0;
    countDownDisplay_->setVisible(false);
  }
  showNumber(*timeDisplay_, GAME_SECONDS - elapsedSeconds_);
  // The first test keeps the hammer away at second 0, where the remainder is also 0. The condition
  // holds for every frame of a matching second, so armHammer() has to cope with repeated calls.
  if (elapsedSeconds_ > 0 && elapsedSeconds_ % HAMMER_EVERY_SECONDS == 0) {
    armHammer();
  }
  // The wanted size is 9 up to second 9, 11 from 10 to 19 and 13 from 20 on.
  boardSize_ = elapsedSeconds_ < 10 ? 9 : elapsedSeconds_ < 20 ? 11 : 13;
  if (elapsedSeconds_ >= GAME_SECONDS) {
    gameOver();
    return;
  }
  const std::size_t before = board_.size();
  fillBoard();
  // Sorting and re-adding pictures is needed only when a mob was placed, so other frames skip it.
  if (board_.size() > before) {
    restack();
  }
  if (hammerMoving_) {
    moveHammer();
  }
  // A mob whose appearance ends leaves the board during its step: walk a copy.
  stepping_.assign(board_.begin(), board_.end());
  for (const auto& mob : stepping_) {
    mob->onFrame();
  }
  // Releases the mobs but keeps the reserved capacity for the next frame.
  stepping_.clear();
}

void MobGameplayScreen::fillBoard() {
  std::mt19937& random = runtime::Runtime::current().random();
  const int wanted = boardSize_ - static_cast<int>(board_.size());
  // With 9 wanted and 7 on the board, two are added. A full board gives 0 or less and skips the
  // loop, and running out of holes ends it early.
  for (int i = 0; i < wanted && !freeHoles_.empty(); ++i) {
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    auto mob = takeMob(u > SPECIAL_ABOVE ? MobUI::SPECIAL_MOB : MobUI::MOB);
    const std::size_t pick =
        std::uniform_int_distribution<std::size_t>(0, freeHoles_.size() - 1)(random);
    // The hole number becomes the mob's id: restack() sorts by it, and removeMob() uses it to find
    // the entry and free the hole.
    mob->setId(freeHoles_[pick]);
    freeHoles_.erase(freeHoles_.begin() + static_cast<std::ptrdiff_t>(pick));
    placeMob(mob);
    board_.push_back(std::move(mob));
  }
}

void MobGameplayScreen::placeMob(const std::shared_ptr<MobUI>& mob) {
  // The markers and the mob container share their origin.
  const runtime::Node& marker = *holeMarker(mob->id());
  mob->renderer()->setPosition({marker.x(), marker.y()});
  if (const auto picture = mob->renderer()->picture()) {
    mobContainer_->addChild(picture);
  }
}

void MobGameplayScreen::restack() {
  // New mobs were appended in random hole order. Besides the stacking below, onTouch() relies on
  // this sort, because it takes the first match in the list.
  std::sort(board_.begin(), board_.end(),
            [](const std::shared_ptr<MobUI>& a, const std::shared_ptr<MobUI>& b) {
              return a->id() < b->id();
            });
  // Nearer holes (higher numbers) in front.
  for (const auto& mob : board_) {
    if (const auto picture = mob->renderer()->picture()) {
      mobContainer_->addChild(picture);
    }
  }
}

void MobGameplayScreen::removeMob(MobUI& mob) {
  // The parent check leaves alone a picture that is no longer in the mob container.
  if (const auto picture = mob.renderer() ? mob.renderer()->picture() : nullptr;
      picture && picture->parent() == mobContainer_.get()) {
    mobContainer_->removeChild(*picture);
  }
  const auto entry = std::find_if(board_.begin(), board_.end(),
                                  [&](const auto& onBoard) { return onBoard->id() == mob.id(); });
  // Leaves before the pool and freeHoles_ change, so a mob that is not on the board cannot free a
  // hole a second time.
  if (entry == board_.end()) {
    return;
  }
  // Holds the mob while its entry is erased. The reference passed in may have no other owner, and
  // its id is still read below.
  std::shared_ptr<MobUI> kept = std::move(*entry);
  board_.erase(entry);
  (kept->type() == MobUI::MOB ? ordinaryPool_ : specialPool_).push_back(std::move(kept));
  freeHoles_.push_back(mob.id());
}

void MobGameplayScreen::inCreaseMobCount(int type) {
  // Any type other than MOB counts as special, matching the choice of pool in removeMob().
  if (type == MobUI::MOB) {
    ++smashedMobs_;
  } else {
    ++smashedSpecialMobs_;
  }
  showNumber(*smashDisplay_, smashedMobs_ + smashedSpecialMobs_);
}

void MobGameplayScreen::onTouch(runtime::Event& event) {
  const auto* pointer = event.as<runtime::PointerEvent>();
  if (pointer == nullptr) {
    return;
  }
  const runtime::Point p{pointer->stageX(), pointer->stageY()};
  // The board is in hole order: the farther mob wins where two overlap.
  for (const auto& mob : board_) {
    if (mob->hitRect().contains(p)) {
      // Keeps the mob while its hit runs, whatever the sounds' listeners do.
      const std::shared_ptr<MobUI> target = mob;
      target->hit();
      MiniSoundManager::getInstance().playSound(MiniSoundManager::MOB_SOUND_HIT_COMMONER);
      return;
    }
  }
}

void MobGameplayScreen::armHammer() {
  if (hammer_->parent() != this) {
    addChild(hammer_);
  }
  // Starts one hammer width beyond the right edge, from where moveHammer() brings it left.
  hammer_->setX(BonusGameRoot::GAME_WIDTH + hammerWidth_);
  hammer_->gotoAndStop(1);
  // Repeated arming keeps the existing subscription instead of making a new one.
  if (!hammerTouch_.active()) {
    hammerTouch_ = hammer_->subscribe(runtime::PointerEvent::TOUCH_BEGIN,
                                      [this](runtime::Event&) { onHammerTouch(); });
  }
  hammerMoving_ = true;
}

void MobGameplayScreen::moveHammer() {
  const double x = hammer_->x() - HAMMER_SPEED;
  // Height depends on x alone, so each pass follows the same wave around mid-height. A quarter
  // wavelength in, the sine is 1 and y is the middle plus the full amplitude.
  const double y = BonusGameRoot::GAME_HEIGHT / 2.0 +
                   HAMMER_AMPLITUDE * std::sin(2 * std::numbers::pi * x / HAMMER_WAVELENGTH);
  hammer_->setPosition(x, y);
  // For a hammer 120 wide, the pass ends at x = -60.
  if (x <= -hammerWidth_ / 2) {
    hammerMoving_ = false;
    hammerLeave();
  }
}

void MobGameplayScreen::onHammerTouch() {
  // Dropped before the hits, so further touches do nothing until armHammer() subscribes again.
  hammerTouch_.reset();
  hammerMoving_ = false;
  hammerLeave();
  // A hit may take mobs off board_, so the loop walks a copy. onFrame() and clearBoard() use the
  // same stepping_ list, so none of the three may run inside another's loop.
  stepping_.assign(board_.begin(), board_.end());
  for (const auto& mob : stepping_) {
    mob->hit(true);
  }
  stepping_.clear();
}

void MobGameplayScreen::hammerLeave() {
  hammer_->gotoAndPlay(HAMMER_RUN);
  hammerTouch_.reset();
}

void MobGameplayScreen::clearBoard() {
  stepping_.assign(board_.begin(), board_.end());
  for (const auto& mob : stepping_) {
    mob->hide();
  }
  stepping_.clear();
  // Drops whatever hide() left on the board, without returning it to a pool or freeing its hole;
  // no refill follows, as gameOver() has already stopped the game.
  board_.clear();
}

void MobGameplayScreen::gameOver() {
  // The finish event's listeners may drop the whole game: keep this screen to the end.
  const auto keep = weak_from_this().lock();
  gameRunning_ = false;
  clearBoard();
  // Comes before the counts are zeroed below, because the popup copies them here.
  finishMobGame();
  // The base amount: half the bet rounded down, no multiplier (the server applies it).
  const std::int64_t amount = smashedMobs_ * (bet_ / 2) + smashedSpecialMobs_ * bet_;
  if (auto* root = dynamic_cast<BonusGameRoot*>(parent())) {
    MobGameEvent finish{std::string(MobGameEvent::FINISH_MOB_GAME)};
    // With bet 25, 4 ordinary and 2 special mobs give 4 x 12 + 2 x 25 = 98.
    finish.data[std::string(MobGameEvent::WIN_CHIPS)] = amount;
    root->dispatchEvent(finish);
  }
  smashedMobs_ = 0;
  smashedSpecialMobs_ = 0;
  frameCount_ = 0;
}

void MobGameplayScreen::finishMobGame() {
  scorePopup_->setNumMobs(smashedMobs_);
  scorePopup_->setNumSpecialMob(smashedSpecialMobs_);
  scorePopup_->setBet(bet_);
  scorePopup_->setMultiply(multiply_);
  scorePopup_->onTouchToContinue = [this] {
    // The popup is put away before the root is told, since the close event may lead the creator to
    // drop the whole game.
    hideScorePopup();
    if (auto* root = dynamic_cast<BonusGameRoot*>(parent())) {
      root->dispatchGameOver();
    }
  };
  scorePopup_->setPosition(BonusGameRoot::GAME_WIDTH / 2, BonusGameRoot::GAME_HEIGHT / 2);
  scorePopup_->display();
  addChild(scorePopup_);
}

void MobGameplayScreen::hideScorePopup() {
  scorePopup_->dispose();
  scorePopup_->removeFromParent();
}

void MobGameplayScreen::dispose() {
  // Listeners go first, so no frame or touch can reach the lists while they are emptied.
  frame_.reset();
  touch_.reset();
  hammerTouch_.reset();
  for (auto* list : {&board_, &ordinaryPool_, &specialPool_}) {
    for (const auto& mob : *list) {
      mob->dispose();
      // A mob may outlive this screen through another owner, so its raw link back is cut.
      mob->setGameplayScreen(nullptr);
    }
    list->clear();
  }
  stepping_.clear();
  // Null when onBuilt() did not get as far as making the popup.
  if (scorePopup_) {
    scorePopup_->dispose();
  }
}

void MobGameplayScreen::showNumber(runtime::TextField& field, int value) {
  // A 32-bit int needs at most 11 characters with its sign, so 16 are enough and to_chars cannot
  // run out of room. The stack buffer spares a string for each frame's clock update.
  std::array<char, 16> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
  field.setText(std::string_view(text.data(), static_cast<std::size_t>(written.ptr - text.data())));
}

}  // namespace quintara::game
