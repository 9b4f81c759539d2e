#include "library/LibraryLoad.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Translate.h"
#include "library/LibraryCharset.h"
#include "library/LibraryFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sys/stat.h>

namespace zarlo {

namespace {

// The loaders' texts start with the file's name, followed by ": " and what
// is wrong, or by " " and a sentence about the file ("... is a damaged Zarlo
// database ..."), which then speaks of "it".
std::string WithoutFileName(const std::string& fileName, const std::string& what)
{
    if (!fileName.empty() && what.size() > fileName.size() + 1 && what.compare(0, fileName.size(), fileName) == 0) {
        std::string rest = what.substr(fileName.size());
        if (rest.compare(0, 2, ": ") == 0)
            return rest.substr(2);
        if (rest[0] == ' ')
            return Tr("Library", "it") + rest;
    }
    return what;
}

bool EndsWithNoCase(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() &&
           std::equal(end.begin(), end.end(), s.end() - static_cast<long>(end.size()), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

TLoadedLibrary ReadChecked(const std::string& fileName, const std::string& charset)
{
    // Only a regular file is opened: a FIFO would block the window, a
    // device could be endless.
    struct stat st;
    if (::stat(fileName.c_str(), &st) != 0)
        TFileError::Raise(errno);
    if (S_ISDIR(st.st_mode))
        TFileError::Raise(EISDIR);
    if (!S_ISREG(st.st_mode))
        throw TFileError(Tr("Library", NotRegularFileText), 0);

    TLoadedLibrary loaded;
    // LoadLibraryFile reads either kind whole into the library it is given,
    // which is ours: it returns false only when the file has gone since.
    if (!LoadLibraryFile(loaded.Songs, fileName, &loaded.Format, &loaded.MusicFolders))
        TFileError::Raise(ENOENT);
    if (loaded.Format == TLibraryFormat::Records)
        ConvertLibraryText(loaded.Songs, charset);
    return loaded;
}

} // namespace

std::string LoadFailureText(const std::string& fileName, const std::string& what)
{
    return FillIn(Tr("Library", "Could not load the library %1: %2"), {fileName, WithoutFileName(fileName, what)});
}

std::string SaveFailureText(const std::string& fileName, const std::string& what)
{
    return FillIn(Tr("Library", "Could not save the library to %1: %2"), {fileName, WithoutFileName(fileName, what)});
}

TLoadedLibrary ReadAnyLibrary(const std::string& fileName, const std::string& charset)
{
    // A save of this file that was killed midway left its hidden temporary
    // file beside it: it goes now, whether the file loads or not.
    RemoveLeftoverTemp(fileName);
    try {
        return ReadChecked(fileName, charset);
    } catch (const TFileError& e) {
        if (e.ErrorCode() == ENOMEM)
            throw TFileError(LoadFailureText(fileName, Tr("Library", "not enough memory to hold it")), ENOMEM);
        throw TFileError(LoadFailureText(fileName, e.what()), e.ErrorCode());
    }
}

std::string LibrarySaveFilters(TLibraryFormat preferred)
{
    const TLibraryFormat other =
        preferred == TLibraryFormat::Database ? TLibraryFormat::Records : TLibraryFormat::Database;
    // The names as the dialog shows them, in the user's language.
    return Tr("Library", LibraryFormatFilter(preferred)) + ";;" + Tr("Library", LibraryFormatFilter(other)) + ";;" +
           Tr("Library", "All files (*)");
}

TLibrarySaveTarget LibrarySaveTarget(const std::string& typedName, const std::string& chosenFilter)
{
    constexpr TLibraryFormat formats[] = {TLibraryFormat::Records, TLibraryFormat::Database};
    // A typed kind's extension wins over the filter.
    for (const TLibraryFormat format : formats)
        if (EndsWithNoCase(typedName, std::string(".") + LibraryFormatExtension(format)))
            return {typedName, format};
    for (const TLibraryFormat format : formats)
        if (chosenFilter == Tr("Library", LibraryFormatFilter(format)))
            return {typedName + "." + LibraryFormatExtension(format), format};
    return {typedName, TLibraryFormat::Records};
}

TLibrarySaveResult WriteAnyLibrary(const TLibrary& library, const std::string& fileName, TLibraryFormat format,
                                   const TMusicFolderList& musicFolders)
{
    // A save replaces the temporary file a killed save left; one that fails
    // before it gets that far (a write-protected file) removes it here.
    RemoveLeftoverTemp(fileName);
    try {
        return SaveLibraryFile(library, fileName, format, musicFolders);
    } catch (const TFileError& e) {
        if (e.ErrorCode() == ENOMEM)
            throw TFileError(SaveFailureText(fileName, Tr("Library", "not enough memory to write it")), ENOMEM);
        throw TFileError(SaveFailureText(fileName, e.what()), e.ErrorCode());
    }
}

} // namespace zarlo
