// The demo data joins the seed corpora of its readers: the containers and level sets, the
// name tables, description records, wave list, pictures, sounds and tunes. Where the demo's
// files are large (containers, full-screen pictures), their seeds are small copies in the
// same formats: a whole demo container costs its reader about 100 ms an input, a small copy
// reaches the same code in a fraction of a millisecond.
#include <map>
#include <set>

#include "tools/datagen/Bmp.h"
#include "tools/datagen/ClassesWriter.h"
#include "tools/datagen/DialogData.h"
#include "tools/datagen/Jpeg.h"
#include "tools/datagen/Seeds.h"
#include "tools/datagen/WorldWriter.h"
#include "tools/datagen/demo/DemoArtBackgrounds.h"
#include "tools/datagen/demo/DemoClasses.h"
#include "tools/datagen/demo/DemoDataSet.h"
#include "tools/datagen/demo/DemoNames.h"
#include "tools/datagen/demo/DemoSound.h"

namespace datagen::demo {
namespace {

// The set is drawn once per seed run, whatever targets ask for it.
const DemoDataSet& DataSet() {
    static const DemoDataSet data = BuildDemoDataSet(true);
    return data;
}

const std::string* Entry(const std::vector<ContainerSection>& sections, const std::string& section, const std::string& key) {
    for (const ContainerSection& s : sections)
        if (s.name == section)
            for (const ContainerEntry& e : s.entries)
                if (e.name == key) return &e.data;
    return nullptr;
}

uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// A JPEG of the demo's encoder, a few blocks large.
std::string SmallJpeg() { return EncodeJpegPicture(MenuBackdrop(24, 16, 1)); }

// An entry in the same format at a few pixels. A BMP keeps its depth, compression, header
// size, orientation and bit fields, and the bytes behind it (a dialog's region) become a
// region of the small picture; JPEG data, length-prefixed or not, becomes a small JPEG;
// anything else keeps its first 160 bytes (a 144-byte record, a string, a header). `kind`
// names the format.
std::string SmallEntry(const std::string& entry, std::string* kind = nullptr) {
    constexpr int kWidth = 12, kHeight = 8;
    std::string what = "other";
    std::string small = entry.substr(0, 160);
    if (entry.size() >= 66 && entry.compare(0, 2, "BM") == 0) {
        const uint32_t infoSize = U32(entry, 14);
        const bool core = infoSize == 12;
        const int bitCount = core ? U16(entry, 24) : U16(entry, 28);
        const uint32_t compression = core ? 0 : U32(entry, 30);
        BmpOptions options;
        options.core = core;
        if (!core) options.infoSize = infoSize;
        options.topDown = !core && int32_t(U32(entry, 22)) < 0;
        options.rle = (compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4);
        options.bitFields = compression == 3 && (bitCount == 16 || bitCount == 32);
        const bool region = U32(entry, 2) < entry.size();
        if (std::set<int>{1, 4, 8, 16, 24, 32}.contains(bitCount) && (compression == 0 || options.rle || options.bitFields) &&
            (core || infoSize == 40 || infoSize == 108 || infoSize == 124)) {
            const BmpPicture picture =
                options.bitFields ? TestPicture(kWidth, kHeight, bitCount, U32(entry, 54), U32(entry, 58), U32(entry, 62))
                                  : TestPicture(kWidth, kHeight, bitCount);
            small = EncodeBmp(picture, options);
            if (region) small += RegionBytes({{0, 0, kWidth, kHeight}});
            what = "bmp" + std::to_string(bitCount) + "/" + std::to_string(compression) + "/" + std::to_string(infoSize) +
                   (options.topDown ? "/down" : "") + (region ? "/region" : "");
        }
    } else if (entry.size() >= 6 && entry.compare(4, 2, "\xFF\xD8") == 0) {
        small = LengthPrefixed(SmallJpeg());
        what = "jpeg/prefixed";
    } else if (entry.compare(0, 2, "\xFF\xD8") == 0) {
        small = SmallJpeg();
        what = "jpeg";
    }
    if (kind) *kind = what;
    return small;
}

// A container's sections with the first entry of each format a section holds, small. The
// reader's time grows with the entries squared: a few per section keep it quick.
std::vector<ContainerSection> SmallContainer(const std::vector<ContainerSection>& sections) {
    std::vector<ContainerSection> out;
    for (const ContainerSection& s : sections) {
        ContainerSection small{s.name, {}};
        std::set<std::string> kinds;
        for (const ContainerEntry& e : s.entries) {
            std::string kind;
            std::string data = SmallEntry(e.data, &kind);
            if (kinds.insert(kind).second) small.entries.push_back({e.name, std::move(data)});
        }
        out.push_back(std::move(small));
    }
    return out;
}

const SeedWriter containerSeeds("fuzz_container", [](const SeedSink& put) {
    put("demo_Demo2", BuildContainer(SmallContainer(DataSet().gameData)));
    for (const DemoLevelSetData& s : DataSet().levelSets) put("demo_" + s.set.FileTitle(), BuildContainer(SmallContainer(s.sections)));
});

const SeedWriter levelSetSeeds("fuzz_level_set", [](const SeedSink& put) {
    for (const DemoLevelSetData& s : DataSet().levelSets)
        put("demo_" + s.set.FileTitle(), *Entry(s.sections, "Subjects", "Subject"));
});

const SeedWriter nameSeeds("fuzz_name_tables", [](const SeedSink& put) { put("demo", WriteNameTables(DemoNameTables())); });

const SeedWriter waveListSeeds("fuzz_wave_list", [](const SeedSink& put) {
    put("demo_entry", std::string(1, '\0') + WaveListEntry(DemoWaveList()));
    put("demo_file", std::string(1, '\1') + WaveListFile(DemoWaveList()));
});

const SeedWriter descriptionSeeds("fuzz_class_descriptions", [](const SeedSink& put) {
    const auto& sets = DataSet().levelSets;
    const auto& sections = sets.back().sections;
    put("demo_paddle_slides", std::string(1, '\0') + *Entry(sections, "Classes_Unit", UnitName(unit::Paddle)));
    put("demo_ball_slides", std::string(1, '\0') + *Entry(sections, "Classes_Unit", UnitName(unit::Ball)));
    put("demo_backdrop", std::string(1, '\1') + *Entry(sections, "Classes_MapElement", MapElementNames()[0]));
    put("demo_cursor", std::string(1, '\2') + *Entry(DataSet().gameData, "Cursors", CursorNames()[0]));
    put("demo_effect", std::string(1, '\3') + *Entry(sections, "Classes_Effects", EffectNames()[effect::FloorRow - 1]));
    put("demo_panel", std::string(1, '\5') + *Entry(sections, "Classes_Interface", InterfaceNames()[0]));
    put("demo_paddle", std::string(1, '\6') + *Entry(sections, "GeneralObject_Unit", UnitName(unit::Paddle)));
});

const SeedWriter bmpSeeds("fuzz_bmp", [](const SeedSink& put) {
    const auto& sections = DataSet().levelSets.back().sections;
    put("demo_paddle_rle8", *Entry(sections, "BMP_Unit", UnitName(unit::Paddle) + "_Move"));
    put("demo_preview", *Entry(sections, "PreView_Level", "LevelPreView_1"));
    put("demo_checkbox_rle8", *Entry(DataSet().gameData, "BMP", "CheckBox"));
});

const SeedWriter jpegSeeds("fuzz_jpeg", [](const SeedSink& put) {
    put("demo_backdrop", SmallEntry(*Entry(DataSet().gameData, "BMP", "Main_Backdrop")));
});

const SeedWriter waveSeeds("fuzz_wave", [](const SeedSink& put) {
    put("demo_button_click", *Entry(DataSet().gameData, "Wav", "Button_Click"));
});

const SeedWriter midiSeeds("fuzz_midi_file", [](const SeedSink& put) {
    for (const DemoTune& t : DemoTunes()) put("demo_" + t.file, t.midi);
});

// The entries of a section whose names are among `names`, as a target that spells entries
// takes them.
std::string SectionInput(const std::vector<ContainerSection>& sections, const std::string& section,
                         const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : names)
        if (const std::string* data = Entry(sections, section, name)) entries.emplace_back(name, *data);
    return EntriesInput(entries, names);
}

const SeedWriter tuningSeeds("fuzz_tuning", [](const SeedSink& put) {
    const std::vector<std::string> names = {"AverageFactor", "SizeLevel", "MinCountForTopList", "IntervalTimer",
                                            "SKB", "SS", "SGCB", "CCP", "SA", "FH", "UF", "TL", "SpeedDifficulty",
                                            "SuperSpeedup", "TypeIG"};
    for (const DemoLevelSetData& s : DataSet().levelSets)
        put("demo_" + s.set.FileTitle(), SectionInput(s.sections, "Default", names));
});

const SeedWriter gameTextSeeds("fuzz_game_texts", [](const SeedSink& put) {
    put("demo", SectionInput(DataSet().gameData, "Strings",
                             {"Message_1_419", "Title_Message_1_419", "Title_Key_419", "Message_26_409", "Script_Interface"}));
});

const SeedWriter dialogPictureSeeds("fuzz_dialog_picture", [](const SeedSink& put) {
    for (const char* key : {"Pal_Option_Win", "Pal_MessageBox", "Win_Button_Ok"})
        if (const std::string* data = Entry(DataSet().gameData, "BMP", key)) put(std::string("demo_") + key, SmallEntry(*data));
});

}  // namespace
}  // namespace datagen::demo
