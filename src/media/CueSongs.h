// The songs of a CUE sheet: one per track of the album file it names, each
// a span of that file (TSong::StartMs, EndMs) with the sheet's title,
// performer, album and track number. A .cue beside a single-file album, or
// the CUESHEET tag of a FLAC or WavPack file. Plain C++; safe on any thread.
#pragma once

#include "media/CueSheet.h"
#include "media/Import.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarlo {

// The file a sheet's FILE names, in folder (with its trailing '/'): the
// name as it stands when that file is there; else a file of the folder
// whose name differs only in letter case or in its extension (a sheet
// written for the WAV that became a FLAC); "" when there is none.
std::string CueSheetAudioFile(const std::string& fileName, const std::string& folder);

// The songs of the tracks of spans, made from the song of their file (its
// folders, and what its tags say where the sheet says nothing) and the
// length of the file in milliseconds (0: not known).
std::vector<TSong> CueTrackSongs(const TCueSheet& sheet, const std::vector<TCueSpan>& spans, const TSong& fileSong,
                                 int64_t fileLengthMs);

// The songs of the sheet file sheetPath: the tracks of its first FILE.
// Throws TFileError naming the sheet and why it cannot be used: it cannot
// be read, it has problems (ParseCueSheet), or the file it names is
// missing. charset: the 8-bit character set of a sheet not in UTF-8.
// *converted (when given) says whether the sheet was not UTF-8 and was
// read in charset.
std::vector<TSong> CueSheetSongs(const std::string& sheetPath, const TFolderPath& folderPath, const TTagOptions& tags,
                                 const std::string& charset, bool* converted = nullptr);

// The songs of the CUESHEET tag of a FLAC or WavPack file whose song is
// fileSong; empty when it has none. Throws TFileError for a damaged sheet.
std::vector<TSong> EmbeddedCueSongs(const std::string& path, const TSong& fileSong, const std::string& charset,
                                    bool* converted = nullptr);

// Where the first track of the sheet file sheetPath plays from: the album
// file its first FILE names (as CueSheetSongs finds it) and the track's
// start in milliseconds. Nothing when the sheet cannot be read or used.
struct TCueFirstTrack {
    std::string AudioPath;
    int64_t StartMs = 0;
};
std::optional<TCueFirstTrack> CueSheetFirstTrack(const std::string& sheetPath, const std::string& charset);

// True for a name ending ".cue" (any letter case).
bool IsCueSheetName(const std::string& path) noexcept;

// Files to import, with each album file that a sheet names replaced by the
// sheet, in its place: the tracks are added, not the one big file. The
// sheets are the .cue files among them (a folder's walk finds them beside
// the songs) and, with givenFiles (files dropped or given one by one), the
// .cue files in the folders of the files, which are read for them. A sheet
// of the files that takes no album's place is left out of a walk's files
// (its album is in the library already, or is not there), and stays among
// given ones (its import names what is wrong with it).
std::vector<std::string> PreferCueSheets(const std::vector<std::string>& files, const std::string& charset,
                                         bool givenFiles);

} // namespace zarlo
