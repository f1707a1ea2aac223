// Level sets as anyone may make them, and damaged ones, with the main form in this process,
// headless on the virtual clock over a copy of the demo data whose test set each case varies:
//  1. damaged set data (cut short, a compiled script, a class description garbled or lacking, a
//     general object, a map element, the name tables, a later level's class) met when a new
//     game starts, when a saved game is loaded and at the next level: error 3 names the file
//     and the entry in the log, the main menu shows, the saved games and the hall of fame stay
//     as they were, and a good game starts afterwards;
//     Names of level sets that are no files are logged and left out unopened;
//  2. a set whose unit names, playfield and heads-up differ from the game data's plays its
//     first level through by its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/PanelWidgets.h"
#include "app/SaveGames.h"
#include "engine/gpInterfaceHud.h"
#include "engine/gpInterfaceImage.h"
#include "engine/gpKernel.h"
#include "engine/gpMap.h"
#include "engine/gpResource.h"
#include "tests/demo/DemoFixture.h"
#include "tests/demo/HeadlessGame.h"
#include "tools/datagen/ClassesWriter.h"
#include "tools/datagen/Container.h"
#include "tools/datagen/LevelSet.h"
#include "tools/datagen/demo/DemoNames.h"

namespace {

using datagen::ContainerSection;
using demotest::DemoData;
using demotest::FieldValue;
using Sections = std::vector<ContainerSection>;

const datagen::demo::DemoLevelSetData& TestSet() { return DemoData::Get().set.levelSets.front(); }

ContainerSection& SectionOf(Sections& sections, const std::string& name) {
    for (auto& s : sections)
        if (s.name == name) return s;
    throw std::out_of_range("no section " + name);
}

class DemoSetData : public ::testing::Test {
protected:
    DemoSetData() {
        // The installer's step: the hall of fame needs the internet library.
        const std::string bin = testproc::BinDir();
        registered_ = std::system(("'" + bin + "/regsvr' -s '" + bin + "/libPalvrek.so'").c_str()) == 0;
    }

    void Start() {
        ASSERT_NO_FATAL_FAILURE(game_.Start());
        ASSERT_TRUE(game_.TickUntilShown("MainPanel", 2000)) << game_.Shown();
    }
    app::TDlg_Sprallion& Form() { return game_.Form(); }
    engine::TGPKernel& K() { return *Form().Kernel; }
    std::string File() const { return TestSet().set.file; }
    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream(game_.Home() + "/" + relative, std::ios::binary | std::ios::trunc) << bytes;
    }
    void WriteSet(const Sections& sections) { Write(TestSet().Path(), datagen::BuildContainer(sections)); }

    // What the game keeps of its players: the saved games, the hall of fame's page, what the
    // shell was asked to open.
    std::map<std::string, std::string> Kept() {
        const auto read = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        std::map<std::string, std::string> kept{{"save", read(Form().SaveContainerFile())},
                                                {"shell", read(game_.Dir().File("shell"))}};
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(game_.Home() + "/TopList", ec))
            if (e.is_regular_file()) kept[e.path().string()] = read(e.path().string());
        return kept;
    }

    // The player back on the main menu with nothing running, the failure logged.
    void ExpectRefused(const std::string& entry, size_t logFrom, const std::map<std::string, std::string>& kept) {
        game_.Ticks(3);  // what the refusal queued
        EXPECT_TRUE(game_.TickUntilShown("MainPanel", 50)) << game_.Shown();
        EXPECT_FALSE(Form().GameRunning);
        EXPECT_EQ(K().Condition, engine::ck_MainInterface) << game_.Shown();
        EXPECT_EQ(K().LevelStream, nullptr);
        const std::string log = game_.Log().substr(logFrom);
        EXPECT_NE(log.find(File() + " (" + entry), std::string::npos) << log;
        EXPECT_TRUE(Kept() == kept) << "the saved games or the hall of fame changed";
    }

    // A saved game of the test set in slot 1.
    void SaveSlotOne() {
        app::TSaveGames games = app::ReadSaveGames(Form().SaveContainerFile());
        app::TPlayerRecord record;
        record.Alive = 1, record.Name = "Tester", record.SubjectFile = File(), record.SubjectTitle = "Test";
        record.Level = 1, record.Lives = 3, record.Difficulty = 1;
        games.Slots[1].Record = app::EncodePlayerRecord(record);
        app::WriteSaveGames(Form().SaveContainerFile(), games);
    }
    // Slot 1 loaded as the load panel's image loads it.
    void LoadSlotOne() {
        auto* image = app::panels::Find<engine::TGPImage>(app::panels::FindForm(&K(), "Load_Games"), "Im_Load_1");
        ASSERT_NE(image, nullptr);
        Form().On_Link_Load_Games(image);
    }

    demotest::HeadlessGame game_;
    bool registered_ = false;
};

TEST_F(DemoSetData, DamagedSetDataEndsTheGameOnTheMainMenuWithItsFileAndEntryLogged) {
    if (!registered_) GTEST_SKIP() << "the internet library could not be registered";
    const Sections good = TestSet().sections;
    ASSERT_EQ(good[3].name, "Strings");
    ASSERT_EQ(good[3].entries[0].name, "PixSetGP");
    const auto garbled = [](const char* section) {
        return [section](Sections& s) {
            for (auto& e : SectionOf(s, section).entries) e.data = std::string(e.data.size(), '\x7F');
        };
    };
    struct Damage {
        const char* what;
        std::function<void(Sections&)> apply;
        std::string entry;
        bool listed = true;  // the new-game list can tell only by reading deeper
    };
    std::string cutNames = datagen::WriteNameTables(datagen::demo::DemoNameTables());
    cutNames.resize(cutNames.size() - 4);  // the last table's end mark
    const std::vector<Damage> damages{
        {"a compiled script", garbled("Code_Unit"), "Code_Unit/"},
        {"a class description", garbled("Classes_Unit"), "Classes_Unit/"},
        {"a class description the set lacks",
         [](Sections& s) {
             auto& entries = SectionOf(s, "Classes_Unit").entries;
             const std::string& paddle = datagen::demo::UnitName(datagen::demo::unit::Paddle);
             std::erase_if(entries, [&](const auto& e) { return e.name == paddle; });
         },
         "Classes_Unit/" + datagen::demo::UnitName(datagen::demo::unit::Paddle) + ")"},
        {"a general object", garbled("GeneralObject_Unit"), "GeneralObject_Unit/"},
        {"a map element", garbled("Classes_MapElement"), "Classes_MapElement/"},
        {"the name tables", [&](Sections& s) { SectionOf(s, "Strings").entries[0].data = cutNames; },
         "Strings/PixSetGP", false},
    };
    // Named like level sets but no files: left out, logged, never opened (a FIFO would block).
    const std::string resource = game_.Home() + "/Resource/";
    std::filesystem::create_directory(resource + "Folder.ig");
    ASSERT_EQ(::mkfifo((resource + "Pipe.ig").c_str(), 0644), 0);
    std::filesystem::create_symlink(resource + "Gone", resource + "Gone.ig");
    std::filesystem::create_symlink("/dev/zero", resource + "Zero.ig");
    Start();
    SaveSlotOne();
    ASSERT_TRUE(game_.ChooseSet(File()));
    for (const char* left : {"Folder.ig left out: a folder", "Pipe.ig left out: a FIFO", "Gone.ig left out: a broken link",
                             "Zero.ig left out: a link to a device"})
        EXPECT_NE(game_.Log().find(left), std::string::npos) << left;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Sections damaged = good;
        d.apply(damaged);
        WriteSet(damaged);
        if (d.listed) {
            const auto kept = Kept();
            const size_t from = game_.Log().size();
            ASSERT_TRUE(game_.ChooseSet(File()));
            Form().On_Link_OnClick_StartNewGame(nullptr);
            ExpectRefused(d.entry, from, kept);
        } else {
            EXPECT_FALSE(game_.ChooseSet(File()));
            EXPECT_NE(game_.Log().find(File() + " left out: its name tables are refused"), std::string::npos);
            K().ShowForm("MainPanel", &Form());
            K().HideForm("NewGames");
        }
        const auto kept = Kept();
        const size_t from = game_.Log().size();
        ASSERT_NO_FATAL_FAILURE(LoadSlotOne());
        ExpectRefused(d.entry, from, kept);
    }

    // Cut by one byte: the last entry's reader meets the end.
    std::string cut = datagen::BuildContainer(good);
    cut.pop_back();
    Write(TestSet().Path(), cut);
    std::string last;  // the entry whose data ends the file
    {
        engine::TGPResource stored(DemoData::Get().Path(TestSet().Path()), rtl::fmOpenRead);
        int32_t at = 0;
        for (const auto& s : good)
            for (const auto& e : s.entries)
                if (engine::TGPHashCollection* sub = stored.GetSection(s.name); sub && sub->OffsetOf(e.name) > at)
                    at = sub->OffsetOf(e.name), last = s.name + "/" + e.name;
    }
    {
        const auto kept = Kept();
        const size_t from = game_.Log().size();
        ASSERT_NO_FATAL_FAILURE(LoadSlotOne());
        ExpectRefused(last, from, kept);
    }

    // The next level's brick cannot be read: the first level plays, the second never starts.
    Sections later = good;
    for (auto& e : SectionOf(later, "Classes_Unit").entries)
        if (e.name == datagen::demo::UnitName(datagen::demo::unit::FirstBrick + 1)) e.data = std::string(e.data.size(), '\x7F');
    WriteSet(later);
    game_.NewGame(File(), 0);
    const auto kept = Kept();
    const size_t from = game_.Log().size();
    for (int i = 0; i < 3000 && Form().GameRunning; ++i) game_.Play();
    ExpectRefused("Classes_Unit/" + datagen::demo::UnitName(datagen::demo::unit::FirstBrick + 1), from, kept);

    // The player goes on.
    WriteSet(good);
    game_.NewGame(File(), 0);
    EXPECT_EQ(K().Condition, engine::ck_Play);
    EXPECT_TRUE(game_.failures.empty()) << game_.failures.front();
}

TEST_F(DemoSetData, ASetPlaysByItsOwnNamesPlayfieldAndHeadsUp) {
    using datagen::demo::UnitNames;
    // The game data's unit names are no set's.
    Sections gameData = DemoData::Get().set.gameData;
    datagen::NameTables scrambled = datagen::demo::DemoNameTables();
    for (std::string& name : scrambled.tables[0]) name = "Data" + name;
    SectionOf(gameData, "Strings").entries[0].data = datagen::WriteNameTables(scrambled);
    Write(datagen::demo::kGameDataFile, datagen::BuildContainer(gameData));

    // The set's own: each unit renamed with every entry keyed by it; its playfield at another
    // place and one row shorter than the view the shell made; heads-up lines for panel 1 only.
    Sections set = TestSet().sections;
    datagen::NameTables own = datagen::demo::DemoNameTables();
    std::map<std::string, std::string> renamed;
    for (std::string& name : own.tables[0]) renamed[name] = "Own" + name, name = "Own" + name;
    SectionOf(set, "Strings").entries[0].data = datagen::WriteNameTables(own);
    for (const char* keyed : {"Classes_Unit", "GeneralObject_Unit"})
        for (auto& e : SectionOf(set, keyed).entries) e.name = renamed.at(e.name);
    for (auto& e : SectionOf(set, "BMP_Unit").entries) {
        const size_t cut = e.name.rfind('_');
        if (const auto it = renamed.find(e.name.substr(0, cut)); cut != std::string::npos && it != renamed.end())
            e.name = it->second + e.name.substr(cut);
    }
    datagen::LevelSet levels = TestSet().set.set;
    levels.descriptor.scriptInterface = 1;
    levels.descriptor.map = {30, 40, 576, 512};
    SectionOf(set, "Subjects").entries[0].data = datagen::BuildLevelSet(levels);
    SectionOf(set, "Strings").entries.push_back(
        {"Script_Interface",
         datagen::LenString("TGPDataText.Create(OwnerClass=1, IDClass=1, Field=fd_Level, TxtFormat=%D, Left=22, "
                            "Top=120, PatternWidth=150, PatternHeight=24)\r\n")});
    WriteSet(set);

    Start();
    EXPECT_EQ(K().FontCharset, Form().TextCharset);
    EXPECT_EQ(Form().TextCharset, 204);
    EXPECT_TRUE(Form().MouseControl);
    EXPECT_TRUE(K().MouseControl);  // the forms move the cursor onto themselves in play
    game_.NewGame(File(), 0);
    const engine::TGPMap& map = *K().Map;
    EXPECT_EQ(map.OriginXNeg, -30);
    EXPECT_EQ(map.OriginYNeg, -40);
    EXPECT_EQ(map.ViewCols, 9);
    EXPECT_EQ(map.ViewRows, 8);
    EXPECT_EQ(map.Cols, 9);
    EXPECT_EQ(map.Rows, 8);
    for (const auto& widget : K().Panels) {
        if (auto* panel = dynamic_cast<engine::TGPPanel*>(widget.get())) {
            EXPECT_EQ(panel->Count(), panel->IDClass == 1 ? 1 : 0) << "panel " << panel->IDClass;
        }
    }
    for (int i = 0; i < 3000 && FieldValue(K().KernelRecord.Level) == 0; ++i) game_.Play();
    EXPECT_EQ(FieldValue(K().KernelRecord.Level), 1) << game_.Shown() << game_.Log();
    EXPECT_TRUE(Form().GameRunning);
    EXPECT_TRUE(game_.failures.empty()) << game_.failures.front();
}

}  // namespace
