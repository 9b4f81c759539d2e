#include "Import.h"

#include "FileIO.h"
#include "cStd.h"
#include "mpegfile.h"

namespace zarlo {

bool IsValidUtf8(std::string_view text) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;                              // continuation bytes
        unsigned char lo = 0x80, hi = 0xBF; // range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0)
                lo = 0xA0; // no overlong forms
            else if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (end - p <= n || p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= n; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += n + 1;
    }
    return true;
}

std::string TagTextToUtf8(std::string_view text)
{
    if (IsValidUtf8(text))
        return std::string(text);
    // Latin-1: each byte is the code point of the same value.
    std::string out;
    out.reserve(text.size() * 2);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void FillEntryFromFile(TEntryPage& page, TMP3Info& mp3, const std::string& path, const TFolderPath& folderPath)
{
    page.Field[efFolder1].clear();
    page.Field[efFolder2].clear();
    page.Field[efFolder3].clear();
    page.Field[efFilePath] = path;
    mp3.SetFilename(path); // throws for a file that exists but cannot be read
    page.Field[efTitle] = mp3.Title().empty() ? StripExtension(ExtractFileName(path)) : TagTextToUtf8(mp3.Title());
    page.Field[efAuthor] = TagTextToUtf8(mp3.Artist());

    TMPEGData data;
    const int result = AnalyzeMPEGFile(data, path);
    if (result > 0) // the file became unreadable after its tag was read
        TFileError::Raise(result);
    page.Field[efAdd] = result == 0 ? FormatDurationColon(data.Duration) : std::string();

    const int level = folderPath.Level;
    if (level >= 3)
        page.Field[efFolder3] = folderPath.Caption[2];
    if (level >= 2)
        page.Field[efFolder2] = folderPath.Caption[1];
    page.Field[efFolder1] = level >= 1 ? folderPath.Caption[0] : mp3.Genre();
}

std::string ImportFailureText(const std::string& path, const std::string& systemText)
{
    return "The file \"" + path + "\" could not be read: " + systemText;
}

void ImportFiles(TEntryPage& page, TTextTable& mainGrid, TMP3Info& mp3, const std::vector<std::string>& paths,
                 const TFolderPath& folderPath, const TImportProgress& progress)
{
    page.Mode = emAdd;
    // Room for every new row at once: the row list grows by the new rows
    // only, instead of doubling.
    mainGrid.ReserveRows(mainGrid.RowCount() + static_cast<int>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i) {
        try {
            FillEntryFromFile(page, mp3, paths[i], folderPath);
        } catch (const TFileError& e) {
            // Among many files the user needs to know which one failed.
            throw TFileError(ImportFailureText(paths[i], e.what()), e.ErrorCode());
        }
        CommitNewEntry(page, mainGrid);
        if (progress)
            progress(i + 1, paths.size());
    }
}

} // namespace zarlo
