// Seeds for fuzz_interface_file that need no widget classes: an empty description, raw
// records and the damaged variants. The demo's menus join the corpus from the demo library.
#include "tools/datagen/Interface.h"
#include "tools/datagen/Seeds.h"

namespace {

datagen::InterfaceFile RawSample() {
    datagen::InterfaceFile file;
    file.strings = {"first", "second"};
    datagen::WidgetRecord label{"", "", "TGPLabel", {{"Name", "Lb_One"}, {"Text", "text"}}, {}, {}};
    datagen::WidgetRecord form{"skip", "skip", "TGPForm", {{"Name", "Form_One"}, {"Left", "x"}}, {label, label}, {}};
    file.widgets = {form, form};
    return file;
}

// Forms nested 65 deep, one deeper than the reader takes (10,000 deep only costs bytes).
std::string Nested65() {
    datagen::InterfaceFile file;
    file.widgetCount = 1;
    datagen::WidgetRecord form;
    form.className = "TGPForm";
    form.childCount = 1;
    std::string bytes = datagen::BuildInterfaceFile(file);
    for (int i = 0; i < 65; ++i) bytes += datagen::WriteWidgetRecord(form);
    return bytes;
}

const datagen::SeedWriter interfaceSeeds("fuzz_interface_file", [](const datagen::SeedSink& put) {
    put("empty", datagen::EmptyInterfaceFile());
    put("raw", datagen::BuildInterfaceFile(RawSample()));
    for (const auto& [name, bytes] : datagen::DamagedInterfaceFiles(RawSample()))
        if (!name.starts_with("nested_")) put(name, bytes);
    put("nested_65", Nested65());
});

}  // namespace
