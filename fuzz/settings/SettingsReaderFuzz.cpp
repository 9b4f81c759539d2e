// Feeds arbitrary bytes to the settings reader as the content of zarlo.ini,
// then checks that the values read are in range and come back unchanged
// after being written as the program writes them and read again.
#include "settings/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace zarlo;

static void Check(bool ok)
{
    if (!ok)
        std::abort();
}

static bool Same(const TSettings& a, const TSettings& b)
{
    return a.SongDialogFolder == b.SongDialogFolder && a.LibraryDialogFolder == b.LibraryDialogFolder && a.ListDialogFolder == b.ListDialogFolder &&
           a.UseDesktopPlayer == b.UseDesktopPlayer && a.AbsPath == b.AbsPath && a.ReopenLastLibrary == b.ReopenLastLibrary &&
           a.CloseAfterHandOff == b.CloseAfterHandOff && a.OtherPlayerPath == b.OtherPlayerPath && a.OtherPlayerArguments == b.OtherPlayerArguments && a.LastLibrary == b.LastLibrary &&
           a.AltDrive == b.AltDrive && a.WindowLeft == b.WindowLeft && a.WindowTop == b.WindowTop && a.UseInternalPlayer == b.UseInternalPlayer &&
           a.Volume == b.Volume && a.ExportFormat == b.ExportFormat && a.ExportSongs == b.ExportSongs && a.ExportFileName == b.ExportFileName &&
           a.LibCharset == b.LibCharset && a.WriteTags == b.WriteTags && a.ExportRelativePaths == b.ExportRelativePaths &&
           a.Resume == b.Resume && a.ResumeSong == b.ResumeSong && a.ResumePosition == b.ResumePosition;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // A key taken from the input's first line, looked up in the rest.
    size_t nl = text.find('\n');
    if (nl != std::string_view::npos) {
        std::string v = IniKeyValue(text.substr(nl + 1), text.substr(0, nl));
        Check(v.size() <= text.size());
        Check(v.find_first_of("\r\n") == std::string::npos);
    }

    TSettings s = DefaultSettings("/opt/zarlo/");
    ApplySettingsText(text, s);
    Check(s.Volume >= 0 && s.Volume <= 65535);
    Check(s.ExportFormat >= 0 && s.ExportFormat <= 4);
    Check(s.ExportSongs >= 0 && s.ExportSongs <= 3);

    // Written and read back, every value stays (a choice that was none comes
    // back as choice 1, which is what is written for it).
    std::string file = "[ZARLO]\r\n";
    for (const auto& line : SettingsLines(s))
        file += line + "\r\n";
    TSettings back = DefaultSettings("/elsewhere/");
    back.WindowLeft = back.WindowTop = back.Volume = -7;
    ApplySettingsText(file, back);
    if (s.ExportFormat == 0)
        s.ExportFormat = 1;
    if (s.ExportSongs == 0)
        s.ExportSongs = 1;
    Check(Same(s, back));
    return 0;
}
