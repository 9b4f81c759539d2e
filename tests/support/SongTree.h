// A folder tree of real MP3 files for folder imports: copies of one encoded
// file, each with an ID3v1 tag of its own, in artist and album folders, and
// beside them what a real collection holds too (names in letter cases of
// every kind, a name that is no UTF-8, a hidden folder, a link back up the
// tree, a file nobody but its owner may read, files that are no MP3).
#pragma once

#include <string>
#include <vector>

namespace zarlo::test {

// The ID3v1 tag (128 bytes) with these texts (cut to their 30 bytes) and
// genre number; genre 255 is "no genre".
std::string ID3v1TagBytes(const std::string& title, const std::string& artist, const std::string& album,
                          unsigned char genre);

// The MPEG stream of an MP3 file without its ID3v1 tag, if it has one.
std::string WithoutID3v1(std::string mp3);

struct TSongTree {
    // Every MP3 file in path order (folder, then name, numbers by value),
    // the unreadable one included.
    std::vector<std::string> Songs;
    // The file of mode 000 (empty without extras).
    std::string Unreadable;
};

// Builds below root (which must exist) artists x albums folders
// "Artist a/Album b" of songs files "n song.mp3" (a, b, n from 1), with
// extensions "mp3", "MP3" and "Mp3" in turn, copies of mp3 tagged title
// "Song a-b-n", artist "Artist a", album "Album b", genre a % 3. With
// extras: "Ma\xF1ana.mp3" (Latin-1, no tag) at the top, "notes.txt" and
// "cover.jpg" beside it, ".hidden/secret.mp3", a link "Artist 1/up" to the
// top folder, and "Artist 2/Album 1/locked.mp3" of mode 000 (when there
// are two artists).
TSongTree MakeSongTree(const std::string& root, const std::string& mp3, int artists, int albums, int songs,
                       bool extras);

} // namespace zarlo::test
