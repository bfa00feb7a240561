/*
 * Checks that the mob factory allows one instance per process and that what it makes starts in a
 * known state. One test tries to construct a second factory beside the shared one. The other sets
 * theme after theme on the shared factory, inspects a new mob of each kind, and ends with a score
 * popup. The theme is set on the factory rather than passed with each mob, so setTheme has to come
 * before createMob.
 */
#include "game/mini/mob/MobFactory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/mini/mob/MobUI.h"
#include "game/mini/mob/ScorePopup.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "tests/game/support/MobGameHarness.h"

namespace quintara::game {
namespace {

TEST(MobFactoryTest, RefusesASecondInstance) {
  MobFactory& factory = MobFactory::getInstance();
  EXPECT_EQ(&MobFactory::getInstance(), &factory);
  try {
    MobFactory second;
    // Reached only if the constructor returns, since a throw jumps straight to the catch.
    FAIL() << "a second factory was made";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "MobFactory singleton exception");
  }
  EXPECT_EQ(&MobFactory::getInstance(), &factory);
}

TEST(MobFactoryTest, MakesEachKindOfMobWithItsPictureAndHitAreaForEveryTheme) {
  testing::MobGameHarness harness;
  MobFactory& factory = MobFactory::getInstance();
  const struct {
    int type;
    const char* picture;
  } kinds[] = {{MobUI::MOB, "CommonerMobRendererDesign"},
               {MobUI::SPECIAL_MOB, "CommonerSpecialMobRendererDesign"}};
  for (const int theme : {1, 2, 3, 9}) {
    factory.setTheme(theme);
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(kind.picture) + " theme " + std::to_string(theme));
      const auto mob = factory.createMob(kind.type);
      EXPECT_EQ(mob->type(), kind.type);
      // With no game around it the area is relative to the picture's own origin: x runs from -63
      // to 67 and y from -88 to 22.
      EXPECT_EQ(mob->hitRect(), (runtime::Rect{-63, -88, 130, 110}));
      EXPECT_EQ(mob->hitPoint(), (runtime::Point{-63, -88}));
      const auto clip = std::dynamic_pointer_cast<runtime::Clip>(mob->renderer()->picture());
      ASSERT_NE(clip, nullptr);
      EXPECT_EQ(clip->name(), kind.picture);
      EXPECT_FALSE(clip->playing());
      EXPECT_FALSE(mob->canHit());
      EXPECT_FALSE(mob->isHit());
    }
  }
  const auto popup = factory.createScorePopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->name(), "CommonerMobScorePopup");
  EXPECT_FALSE(popup->field("_touchToContinue")->visible());
  EXPECT_EQ(popup->bet(), 0);
  EXPECT_EQ(popup->multiply(), 1);
}

}  // namespace
}  // namespace quintara::game
