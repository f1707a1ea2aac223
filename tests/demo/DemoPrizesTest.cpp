// Prizes as a player meets them on the first Prologue levels, the game headless on the virtual
// clock: the three balls, the closed floor and its row of sparks, the timed quake balls, the
// field turned over, the guard while a missile flies, the floor's row kept and the floor ended
// with its level, and a ball caught at the paddle's left end carried to the wall.
#include <gtest/gtest.h>

#include "app/GameRules.h"
#include "engine/gpBehaviours.h"
#include "engine/gpClassTimer.h"
#include "engine/gpEffects.h"
#include "engine/gpGeneralObject.h"
#include "engine/gpMap.h"
#include "engine/gpNation.h"
#include "platform/input/VirtualKeys.h"
#include "tests/demo/DemoFixture.h"
#include "tests/demo/HeadlessGame.h"
#include "tools/datagen/demo/DemoNames.h"

namespace {

namespace unit = datagen::demo::unit;
namespace rules = app::rules;
constexpr int32_t kFloorRow = datagen::demo::effect::FloorRow;

class DemoPrizes : public ::testing::Test {
protected:
    // A new game of the Prologue's level `index`, played until the ball is on the paddle.
    void StartPrologue(int32_t index) {
        ASSERT_NO_FATAL_FAILURE(game_.Start());
        ASSERT_TRUE(game_.TickUntilShown("MainPanel", 2000)) << game_.Shown();
        ASSERT_NO_FATAL_FAILURE(game_.NewGame("1Prologue.ig", index));
        for (int i = 0; i < 300; ++i) {
            ASSERT_NO_FATAL_FAILURE(game_.Play());
            if (K().Condition == engine::ck_Play && Paddle() && Paddle()->RiderCount() > 0 && !game_.PanelShown("MessageBox"))
                return;
        }
        FAIL() << "no ball on the paddle; " << game_.Shown();
    }
    engine::TGPKernel& K() { return *game_.Form().Kernel; }
    engine::TGPObject* Paddle() { return K().Shared.Player(); }
    engine::TGPNation* Balls() { return K().NationByKey(rules::BallNationKey); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) ASSERT_NO_FATAL_FAILURE(game_.Tick());
    }
    void Key(uint8_t key, int ticks) {
        game_.Input().SetKey(key, true);
        Ticks(ticks);
        game_.Input().SetKey(key, false);
    }
    // A prize of the class falls onto the paddle; its code comes from the level's drop table,
    // or is given to it there.
    void Catch(int32_t id, uint8_t code) {
        if (engine::BonusEffectCode(K().Shared, id) != code)
            K().Shared.DropTable.insert(K().Shared.DropTable.begin(), {1, -2, -1, code, id});
        engine::TGPObject* paddle = Paddle();
        ASSERT_NE(paddle, nullptr);
        engine::TGPObject* prize = K().NationByKey(rules::PrizeNationKey)->CreateFromPool(paddle->GetX(), paddle->GetY() - 8, false, id);
        ASSERT_NE(prize, nullptr);
        EXPECT_TRUE(engine::ApplyBonus(nullptr, paddle, *prize));
    }
    // The floor row's sparks in play.
    std::vector<engine::TGPPhantom*> FloorRow() {
        std::vector<engine::TGPPhantom*> row;
        if (engine::TListStructure* children = K().Map->ChildSprites.get())
            for (engine::TGPStructure* s : *children)
                if (auto* p = dynamic_cast<engine::TGPPhantom*>(s); p && p->IDClass == kFloorRow) row.push_back(p);
        return row;
    }
    bool FloorClosed() { return K().Map->Kind & 0x1000; }

    demotest::HeadlessGame game_;
};

TEST_F(DemoPrizes, ThreeBallsAClosedFloorTimedBallsTheFieldTurnedOverAndTheGuard) {
    ASSERT_NO_FATAL_FAILURE(StartPrologue(0));
    ASSERT_EQ(game_.Form().Difficulty(), 1);
    ASSERT_NO_FATAL_FAILURE(Key(platform::input::vk::Space, 2));
    ASSERT_NO_FATAL_FAILURE(Ticks(20));
    ASSERT_EQ(Balls()->Objects.Count(), 1);
    engine::TGPObject* first = Balls()->Objects.First();
    ASSERT_EQ(first->Kind & engine::kind::Riding, 0);
    // In open field, below the bricks.
    engine::LeaveCells(*first);
    first->SetX(260);
    first->SetY(300);
    engine::EnterCells(*first);

    // Three balls: the first one and three new ones, each marked, the nation too.
    ASSERT_NO_FATAL_FAILURE(Catch(unit::PrizeSplit, 1));
    ASSERT_EQ(Balls()->Objects.Count(), 4);
    for (engine::TGPObject* b : Balls()->Objects) EXPECT_TRUE(b == first || (b->Kind & 0x4000)) << "a new ball unmarked";
    EXPECT_EQ(Balls()->Kind & 0x4000, 0x4000);

    // Quake balls: the four count their spell in one word, their class's.
    ASSERT_NO_FATAL_FAILURE(Catch(unit::PrizeQuakeBall, 6));
    ASSERT_NO_FATAL_FAILURE(Ticks(1));
    const engine::TGPGeneralObject* ballClass = Balls()->Template(rules::BallClassId);
    int quaking = 0;
    for (engine::TGPObject* b : Balls()->Objects) quaking += b->IDClass == 63;
    EXPECT_EQ(engine::ClassTimerCount(*ballClass), quaking);
    // The balls go: four quake balls would clear the level while the floor is watched.
    Balls()->Objects.KillAll();

    // The closed floor: its row of sparks, each from a frame of its slide, one counter.
    ASSERT_NO_FATAL_FAILURE(Catch(unit::PrizeFloor, 9));
    ASSERT_TRUE(FloorClosed());
    std::vector<engine::TGPPhantom*> row = FloorRow();
    ASSERT_FALSE(row.empty());
    const int32_t width = row.front()->Width;
    EXPECT_EQ(static_cast<int>(row.size()), 500 / width + 2);
    for (engine::TGPPhantom* p : row) EXPECT_LT(p->EffectFrame, p->Effect()->LinesWidth);
    ASSERT_NO_FATAL_FAILURE(Ticks(100));
    EXPECT_EQ(K().Shared.ClosedFloorCount, 100);

    // A second floor restarts the time, and its row is laid anew.
    ASSERT_NO_FATAL_FAILURE(Catch(unit::PrizeFloor, 9));
    EXPECT_EQ(K().Shared.ClosedFloorCount, 0);
    EXPECT_EQ(static_cast<int>(FloorRow().size()), 500 / width + 2);
    const int32_t ticks = game_.Form().EffectTicks;
    ASSERT_NO_FATAL_FAILURE(Ticks(ticks - 10));
    EXPECT_TRUE(FloorClosed());
    EXPECT_FALSE(FloorRow().empty()) << "the floor stays drawn while it holds";
    ASSERT_NO_FATAL_FAILURE(Ticks(11));
    EXPECT_FALSE(FloorClosed());
    EXPECT_TRUE(FloorRow().empty());

    // The field turned over takes a closed floor away, row and all.
    ASSERT_NO_FATAL_FAILURE(Catch(unit::PrizeFloor, 9));
    ASSERT_FALSE(FloorRow().empty());
    ASSERT_NO_FATAL_FAILURE(Catch(unit::PrizeUpsideDown, 27));
    EXPECT_FALSE(FloorClosed());
    EXPECT_TRUE(FloorRow().empty());

    // The guard comes while a missile of the paddle's is in flight, and a second guard prize
    // gives the one there its time anew.
    engine::TGPNation* own = Paddle()->Nation();
    ASSERT_NE(own->CreateFromPool(Paddle()->GetX(), 200, false, unit::ShotMissile), nullptr);
    ASSERT_NO_FATAL_FAILURE(Catch(unit::PrizeGuard, 8));
    engine::TGPObject* guard = own->FindByClass(unit::Guard);
    ASSERT_NE(guard, nullptr) << "the prize was spent on nothing";
    ASSERT_NO_FATAL_FAILURE(Ticks(5));
    ASSERT_NO_FATAL_FAILURE(Catch(unit::PrizeGuard, 8));
    int guards = 0;
    for (engine::TGPObject* o : own->Objects) guards += o->IDClass == unit::Guard;
    EXPECT_EQ(guards, 1);
    EXPECT_EQ(engine::ClassTimerCount(*own->Template(unit::Guard)), 0);

    // A floor whose row was spent while it holds (the sparks age while play stands still) shows
    // a row again; the next level starts without it.
    ASSERT_NO_FATAL_FAILURE(Catch(unit::PrizeFloor, 9));
    for (engine::TGPPhantom* p : FloorRow()) K().FreeObject(1, p);
    ASSERT_NO_FATAL_FAILURE(Ticks(1));
    EXPECT_FALSE(FloorRow().empty());
    game_.Form().StartLevel(1, true);
    EXPECT_FALSE(FloorClosed());
    EXPECT_TRUE(game_.failures.empty()) << ::testing::PrintToString(game_.failures);
}

// A sticky paddle catches a ball that overhangs its left end; carried to the left wall, the
// ball stays on the paddle and in the field.
TEST_F(DemoPrizes, ABallCaughtAtThePaddlesLeftEndStaysInTheField) {
    ASSERT_NO_FATAL_FAILURE(StartPrologue(1));
    ASSERT_NO_FATAL_FAILURE(Key(platform::input::vk::Space, 2));
    ASSERT_NO_FATAL_FAILURE(Ticks(20));
    engine::TGPObject* paddle = Paddle();
    engine::TGPObject* ball = Balls()->Objects.First();
    ASSERT_TRUE(paddle && ball);
    paddle->SetKind(engine::kind::Effect8);
    // Caught as the ball reply does it, the ball's right edge 6 pixels over the paddle's left.
    const engine::TRect pr = paddle->GetRect();
    ball->ClearOrders();
    ball->SetX(pr.Left + 6 - ball->CollisionRect.Right);
    ball->SetY(pr.Top - (ball->CollisionRect.Bottom - ball->CollisionRect.Top));
    paddle->SetKind(-engine::kind::Carrier);
    ball->SetOwner(paddle);
    ball->SetKind(engine::kind::Riding);
    ball->LoadOneSlide(2);
    game_.Input().SetKey(platform::input::vk::Left, true);
    for (int tick = 0; tick < 120; ++tick) {
        ASSERT_NO_FATAL_FAILURE(game_.Tick());
        ASSERT_TRUE(ball->Kind & engine::kind::Riding) << tick;
        const engine::TRect p = paddle->GetRect(), b = ball->GetRect();
        ASSERT_GE(b.Left, 0) << "tick " << tick << ": the ball behind the wall";
        ASSERT_GE(b.Left, p.Left) << "tick " << tick << ": the ball beside the paddle";
    }
    game_.Input().SetKey(platform::input::vk::Left, false);
    EXPECT_EQ(paddle->GetRect().Left, 0) << "the paddle reached the wall";
}

}  // namespace
