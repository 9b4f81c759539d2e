// The program's settings and the settings file "zarlo.ini", kept in the
// program's folder (or the user's configuration folder when the program's
// folder cannot be written): read once at start-up, written anew once at
// shutdown.
#pragma once

#include "settings/IniFile.h"

#include <string>
#include <vector>

namespace zarlo {

// The twenty-eight stored values, named by their key in the file.
struct TSettings {
    std::string SongDialogFolder, LibraryDialogFolder,
        ListDialogFolder; // MP3LASTDIR, S/LLASTDIR, PLSLASTDIR: dialog start folders, trailing '/'
    bool UseDesktopPlayer = true, AbsPath = true, ReopenLastLibrary = true, CloseAfterHandOff = false;
    std::string OtherPlayerPath, OtherPlayerArguments, LastLibrary, AltDrive;
    int WindowLeft = 145, WindowTop = 97; // window's left and top edge, screen pixels
    bool UseInternalPlayer = true;
    int Volume = 65535;   // 0..65535
    int ExportFormat = 1; // 1 playlist (PLS), 2 HTML, 3 M3U8, 4 XSPF, 0 none chosen
    int ExportSongs = 1;  // 1 all, 2 selected, 3 queue, 0 none chosen
    std::string ExportFileName;
    // ID3V2: read a song's ID3v2 tag when it has no ID3v1 tag.
    bool ID3v2 = true;
    // TAGCHARSET: the 8-bit character set of ID3v1 tags (an iconv name such
    // as "CP1251"); empty: UTF-8 when the bytes are valid UTF-8, else Latin-1.
    std::string TagCharset;
    // LIBCHARSET: the 8-bit character set (an iconv name) of library texts
    // that are not UTF-8, as older versions wrote them on Windows.
    std::string LibCharset = "CP1252";
    // ARRANGE: songs added at the top level go to the folders genre, author
    // and album of their tags.
    bool Arrange = false;
    // REPLAYGAIN: loudness levelling from a song's ReplayGain values,
    // written "Off", "Track" or "Album".
    enum TReplayGain { ReplayGainOff = 0, ReplayGainTrack = 1, ReplayGainAlbum = 2 };
    int ReplayGain = ReplayGainOff;
    // WRITETAGS: committing an edited entry also writes its tags into the
    // song's file.
    bool WriteTags = false;
    // RESUME: closing while a song plays or is paused keeps the song
    // (LASTSONG: its stored path in the library) and its position
    // (LASTPOS, milliseconds); the next start shows it there, paused. (No
    // key may begin with another key's name: a key is found by the start of
    // its line.)
    bool Resume = true;
    std::string ResumeSong;
    int ResumePosition = 0;
    // "KEY=value" lines of keys this version does not know (written by a
    // newer one), in the file's order: written back after the known keys,
    // so going back to an older version loses nothing.
    std::vector<std::string> NewerKeys;
    // SAVERELATIVE: M3U8 and XSPF exports write paths relative to the
    // list's folder (for lists that travel with the music on a drive).
    bool ExportRelativePaths = false;
};

// Where the settings file is read at start-up and written at shutdown.
struct TSettingsPlace {
    std::string ReadFile;
    std::string WriteFile;
};

// The settings file stays beside the program, appFolder + "zarlo.ini", while
// the program can write to appFolder (a build folder, an unpacked copy).
// When it cannot (a program installed under /usr), the file is written to
// UserConfigFolder() + "zarlo/zarlo.ini" and read from there; until that
// file exists, a file already beside the program is read, so its values
// carry over. Without a known user folder the file stays beside the program.
TSettingsPlace FindSettingsPlace(const std::string& appFolder);

// The user's configuration folder with its trailing '/': $XDG_CONFIG_HOME
// when it is an absolute path, else $HOME/.config (HOME from the password
// database when unset); "" when neither is known.
std::string UserConfigFolder();

// The values without a settings file: the three dialog folders are
// appFolder, the rest as TSettings' member defaults.
TSettings DefaultSettings(const std::string& appFolder);

// Reads the stored values over s (s normally holds DefaultSettings).
// Returns false, s untouched, when the file does not exist. Throws TFileError
// when it exists but cannot be read or does not fit in memory ("Not enough
// memory to load " + the file name); s stays untouched and a caller should
// then not overwrite the file at shutdown. The keys whose value could not be
// read (see ApplySettingsText) are put in resetKeys, in the file's key order.
// Does not load the last library.
bool LoadSettings(const std::string& fileName, TSettings& s, std::vector<std::string>* resetKeys = nullptr);

// The same over the file's text in memory; returns the keys reset.
// A key that is absent keeps the value s held (files written before the key
// existed). A value that cannot be read keeps it too and its key is
// returned: a flag other than "True" or "False" (an empty ID3V2 is kept
// quietly), a number that is no decimal integer or lies outside its range
// (LASTX, LASTY, VOLUME 0..65535), a choice other than "" (choice 1) and
// "1".."4" for SAVETYPE, "1".."3" for SAVEGRID, a REPLAYGAIN other than
// "Off", "Track" or "Album", a text holding control bytes (an empty
// LIBCHARSET is kept quietly).
// A damaged file (one that does not begin with the "[ZARLO]" line, or whose
// last line has no line end: a cut write) has its absent keys returned as
// well, and its cut last line is not read. Lines of keys not known here
// (without control bytes) are kept in s.NewerKeys, from a file that begins
// with its section line.
std::vector<std::string> ApplySettingsText(std::string_view text, TSettings& s);

// The twenty-eight "KEY=value" lines, in order, then s.NewerKeys. A text value
// that holds CR or LF cannot be stored in a line and is written empty.
// SAVETYPE or SAVEGRID with no choice (0, or out of range) is written as "1".
std::vector<std::string> SettingsLines(const TSettings& s);

// Writes "[ZARLO]" and the lines of SettingsLines, CR LF line ends, replacing the
// old file in one step (temporary file beside it, renamed over it). A
// missing folder of the file is made first (mode 0700, as the user's
// configuration folders are). Throws TFileError; the old file stays whole on
// failure.
void StoreSettings(const std::string& fileName, const TSettings& s);

} // namespace zarlo
