// The INI reader and writer on arbitrary file text: reading any key must not
// fail, and a write followed by a read must give the written value back.
#include "Convert.h"
#include "IniFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TIniFile ini("/nonexistent/fuzz.ini");
    ini.SetText(text);
    for (const char* section : {"Form", "View", "File Filter", ""}) {
        ini.ReadInteger(section, "Top", 150);
        ini.ReadBool(section, "DocVisible", true);
        ini.ReadString(section, "ScanPath", "");
    }
    // Whatever the shared integer parser accepts, it reads back the same from
    // the decimal text the writer would store.
    if (const auto parsed = ParseInteger(text); parsed && ParseInteger(std::to_string(*parsed)) != parsed)
        __builtin_trap();

    ini.WriteInteger("View", "SlideDelay", 1234);
    ini.WriteString("Form", "ScanPath", "/pictures");
    if (ini.ReadInteger("View", "SlideDelay", 0) != 1234 || ini.ReadString("Form", "ScanPath", "") != "/pictures")
        __builtin_trap();
    TIniFile again("/nonexistent/fuzz.ini");
    again.SetText(ini.Text());
    if (again.ReadInteger("View", "SlideDelay", 0) != 1234)
        __builtin_trap();
    return 0;
}
