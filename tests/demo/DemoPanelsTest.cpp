// The demo data against the new-game and menu panels: every level set of the demo is listed,
// and every handler the menus bind by name is one the main form publishes; the option keys
// and the new-game list as a player uses them.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/PanelWidgets.h"
#include "app/fmPallidor.h"
#include "engine/gpInterfaceControls.h"
#include "engine/gpKernel.h"
#include "engine/gpMouse.h"
#include "engine/gpObject.h"
#include "engine/gpResource.h"
#include "platform/display/Pointer.h"
#include "platform/input/VirtualKeys.h"
#include "tests/TempDir.h"
#include "tests/demo/DemoFixture.h"
#include "tests/demo/HeadlessGame.h"
#include "tools/datagen/demo/DemoInterface.h"

namespace {

using demotest::DemoData;

TEST(DemoPanels, EveryDemoLevelSetIsListedByTheNewGamePanel) {
    TempDir previews;
    ASSERT_FALSE(DemoData::Get().set.levelSets.empty());
    for (const auto& s : DemoData::Get().set.levelSets) {
        SCOPED_TRACE(s.set.file);
        engine::TGPResource container(DemoData::Get().Path(s.Path()), rtl::fmOpenRead);
        app::TDlg_Sprallion::TSubjectEntry entry;
        ASSERT_TRUE(app::TDlg_Sprallion::ReadSubjectEntry(container, s.set.file, previews.File(""), entry));
        EXPECT_EQ(entry.FileName, s.set.file);
        EXPECT_EQ(entry.PreviewName, entry.FileTitle);  // the image finds the preview written
        EXPECT_GT(entry.LevelCount, 0);
        EXPECT_TRUE(std::filesystem::exists(previews.File(entry.FileTitle + ".BMP")));
    }

    // A set whose preview declares 592 x 592 pixels, more than its entry holds, is listed
    // without a preview rather than with one made of the entries after it.
    const auto& first = DemoData::Get().set.levelSets.front();
    const std::string title = engine::FileTitle(first.set.file);
    std::string bytes = DemoData::Get().FileBytes(first.Path());
    const int32_t at = engine::TGPResource(DemoData::Get().Path(first.Path()), rtl::fmOpenRead)
                           .GetSection("PreView_Level")->OffsetOf(title);
    for (size_t i = 0; i < 8; ++i) bytes[static_cast<size_t>(at) + 18 + i] = "\x50\x02\0\0"[i % 4];
    TempDir tricked;
    tricked.Write(first.set.file, bytes);
    engine::TGPResource container(tricked.File(first.set.file), rtl::fmOpenRead);
    app::TDlg_Sprallion::TSubjectEntry entry;
    std::string failure;
    EXPECT_TRUE(app::TDlg_Sprallion::ReadSubjectEntry(container, first.set.file, tricked.File(""), entry, nullptr, &failure));
    EXPECT_FALSE(std::filesystem::exists(tricked.File(title + ".BMP")));
    EXPECT_EQ(failure, "the preview PreView_Level/" + title + " does not read: EReadError:Stream read error");
}

TEST(DemoPanels, TheMenusBindOnlyHandlersTheMainFormPublishes) {
    // Every panel of the demo: menus, new game, options, help, credits, messages, save and
    // load, pause and logos.
    const rtl::TypeInfo& info = app::TDlg_Sprallion::StaticClassInfo();
    int checked = 0;
    std::function<void(const datagen::demo::WidgetEntry&)> walk = [&](const datagen::demo::WidgetEntry& w) {
        for (const auto& [event, handler] : w.events) {
            EXPECT_NE(info.FindMethod(handler), nullptr) << w.name << "." << event << " -> " << handler;
            ++checked;
        }
        for (const auto& child : w.children) walk(child);
    };
    for (const auto& form : datagen::demo::DemoForms()) walk(form);
    EXPECT_GT(checked, 60);
}

// The places of the demo's widgets on the 800 x 600 screen.
constexpr int kLoadX = 260, kLoadY = 286;        // MainPanel.BT_Load
constexpr int kSlotX = 388, kSlotY = 136;        // Load_Games.Im_Load_2
constexpr int kOptionsX = 260, kOptionsY = 402;  // MainPanel.BT_Options
constexpr int kKeyCellX = 314, kKeyCellY = 154;  // OptionPanel.CG_KeyAssigns, row 0
constexpr int kListX = 104, kListY = 140, kListRow = 26;  // NewGames.CG_ListSubject

// A key as the window and the input device both see it, then let go.
void Key(demotest::HeadlessGame& game, uint8_t vk) {
    uint16_t key = vk;
    game.Form().FormKeyDown(&game.Form(), key, 0);
    game.Input().SetKey(vk, true);
    game.Tick();
    game.Input().SetKey(vk, false);
    game.Ticks(3);
}

void Click(demotest::HeadlessGame& game, int x, int y) {
    platform::display::ScriptPointer(x, y);
    game.Ticks(2);
    game.Input().SetMouseButton(0, true);
    game.Ticks(2);
    game.Input().SetMouseButton(0, false);
    game.Ticks(40);  // past the widgets' press debounce
}

// The frame's pixels of the list's first row, left of where the pointer is put on it.
std::vector<uint16_t> FirstRow(const demotest::HeadlessGame& game) {
    const platform::display::Frame f = game.Frame();
    std::vector<uint16_t> row;
    for (int y = kListY; y < kListY + kListRow; ++y)
        for (int x = kListX; x < kListX + 200; ++x) row.push_back(f.Pixels[size_t(y) * size_t(f.Width) + size_t(x)]);
    return row;
}

TEST(DemoPanels, SlotCursorsKeyCellsAndTheNewGameListAnswerAsAPlayerExpects) {
    demotest::HeadlessGame game;
    ASSERT_NO_FATAL_FAILURE(game.Start());
    ASSERT_TRUE(game.TickUntilShown("MainPanel", 3000)) << game.Shown();
    namespace vk = platform::input::vk;
    const auto cursor = [&] { return game.Form().Kernel->Mouse->IDClass; };

    // A slot's cursor stays on its panel: back on the main menu the menu's own shows.
    Click(game, kLoadX, kLoadY);
    ASSERT_TRUE(game.TickUntilShown("Load_Games")) << game.Shown();
    platform::display::ScriptPointer(kSlotX, kSlotY);
    game.Ticks(3);
    EXPECT_EQ(cursor(), 8);
    Key(game, vk::Escape);
    ASSERT_TRUE(game.TickUntilShown("MainPanel")) << game.Shown();
    game.Ticks(3);  // the pointer on the menu's title, which asks for no cursor of its own
    EXPECT_EQ(cursor(), 1) << "the slot's cursor stayed on the menu";

    // Esc, then Enter, each ends the edit of the first key's cell; the panel stays open.
    Click(game, kOptionsX, kOptionsY);
    ASSERT_TRUE(game.TickUntilShown("OptionPanel")) << game.Shown();
    auto* grid = app::panels::Find<engine::TGPCustomGrid>(app::panels::FindForm(game.Form().Kernel.get(), "OptionPanel"),
                                                          "CG_KeyAssigns");
    ASSERT_TRUE(grid);
    const std::string up = grid->GetCell(0, 0);
    for (uint8_t end : {vk::Escape, vk::Return}) {
        SCOPED_TRACE(int(end));
        Click(game, kKeyCellX, kKeyCellY);
        ASSERT_TRUE(grid->Editor() && grid->Editor()->Focused) << "the cell is not edited";
        Key(game, end);
        game.Ticks(10);
        EXPECT_FALSE(grid->Editor()->Focused);
        EXPECT_TRUE(game.PanelShown("OptionPanel")) << game.Shown();
        EXPECT_EQ(grid->GetCell(0, 0), up);
    }
    // With no edit, Enter is the panel's Ok.
    Key(game, vk::Return);
    ASSERT_TRUE(game.TickUntilShown("MainPanel")) << game.Shown();

    // Enter opens the new-game list, in file-name order from the easiest set.
    Key(game, vk::Return);
    ASSERT_TRUE(game.TickUntilShown("NewGames")) << game.Shown();
    ASSERT_TRUE(game.Form().SubjectList);
    std::vector<std::string> files;
    for (const auto& entry : *game.Form().SubjectList) files.push_back(entry.FileName);
    EXPECT_EQ(files, (std::vector<std::string>{"0Test.ig", "1Prologue.ig", "2Sprallion.ig", "3Abyss.ig"}));
    // The chosen first row looks as it does under the pointer, also with the pointer elsewhere;
    // a click elsewhere leaves it chosen.
    platform::display::ScriptPointer(kListX + 250, kListY + kListRow / 2);
    game.Ticks(3);
    const std::vector<uint16_t> hovered = FirstRow(game);
    platform::display::ScriptPointer(20, 580);
    game.Ticks(3);
    EXPECT_TRUE(FirstRow(game) == hovered) << "the chosen row is not marked";
    Click(game, 20, 580);
    EXPECT_TRUE(FirstRow(game) == hovered);
    EXPECT_EQ(game.Form().PlayerRecord.SubjectFile, "0Test.ig");
    Key(game, vk::Return);
    EXPECT_TRUE(game.Form().GameRunning);
    EXPECT_EQ(game.Form().PlayerRecord.SubjectFile, "0Test.ig");
    // The level's message and the pause show their own cursor, not the ring of play (with mouse
    // control off nothing moves the pointer onto them: it stays over the paddle).
    ASSERT_TRUE(game.TickUntilShown("MessageBox")) << game.Shown();
    Key(game, vk::Return);
    game.Form().MouseControl = 0;
    engine::TGPKernel& kernel = *game.Form().Kernel;
    kernel.MouseControl = false;
    kernel.SetCursorToObject(kernel.Shared.Player());
    game.Ticks(3);
    EXPECT_EQ(cursor(), 2);
    Key(game, 'P');
    ASSERT_TRUE(game.TickUntilShown("Pause")) << game.Shown();
    game.Ticks(2);
    EXPECT_EQ(cursor(), 1) << "the ring of play stayed on the pause";
}

}  // namespace
