/*
 * Builds a tree of song files on disk and returns the paths a test should expect to find. The
 * given MP3 bytes are first stripped of their ID3v1 tag, then written into artist and album
 * folders, each copy with a new tag that matches its place. The extras add files and links that a
 * folder scan has to take or pass over. A file, folder or link that cannot be made throws, leaving
 * what was already written.
 */
#include "support/SongTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace zarlo::test {

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A short write counts as a failure too.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write " + path);
    ::close(fd);
}

void MakeFolder(const std::string& path)
{
    // An existing folder is an error, so the root must exist but must not already hold a tree from
    // an earlier call.
    if (::mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make " + path);
}

// Cuts or zero-fills text to exactly size bytes: "Song 1-1-1" at 30 becomes 10 characters and 20
// zeros.
std::string Padded(const std::string& text, size_t size)
{
    std::string out = text.substr(0, size);
    out.resize(size, '\0');
    return out;
}

} // namespace

std::string ID3v1TagBytes(const std::string& title, const std::string& artist, const std::string& album,
                          unsigned char genre)
{
    // The fields add up to the tag's fixed 128 bytes: 3 + 30 + 30 + 30 + 4 + 30 + 1.
    return "TAG" + Padded(title, 30) + Padded(artist, 30) + Padded(album, 30) + "2001" + Padded("", 30) +
           std::string(1, static_cast<char>(genre));
}

std::string WithoutID3v1(std::string mp3)
{
    // The size test comes first, since the unsigned subtraction would wrap on shorter input.
    if (mp3.size() >= 128 && mp3.compare(mp3.size() - 128, 3, "TAG") == 0)
        mp3.resize(mp3.size() - 128);
    return mp3;
}

TSongTree MakeSongTree(const std::string& root, const std::string& mp3, int artists, int albums, int songs, bool extras)
{
    static const char* const extensions[] = {"mp3", "MP3", "Mp3"};
    const std::string stream = WithoutID3v1(mp3);
    // The root must not be empty, because back() needs a last character.
    const std::string top = root.back() == '/' ? root : root + "/";
    TSongTree tree;
    if (extras) {
        // The literal is split because a hex escape takes every hex digit that follows, and "a" is
        // one. The lone byte F1 makes the name invalid as UTF-8, yet it is listed as a song.
        Write(top +
                  "Ma\xF1"
                  "ana.mp3",
              stream);
        tree.Songs.push_back(top +
                             "Ma\xF1"
                             "ana.mp3");
        Write(top + "notes.txt", "not a song\n");
        Write(top + "cover.jpg", stream); // MPEG bytes, but no MP3 name
        MakeFolder(top + ".hidden");
        Write(top + ".hidden/secret.mp3", stream);
    }
    // Counts across all albums, so the extension keeps cycling: with two songs per album, the
    // second album starts with "Mp3".
    int k = 0;
    for (int a = 1; a <= artists; ++a) {
        const std::string artist = "Artist " + std::to_string(a);
        MakeFolder(top + artist);
        // The link leads from the first artist's folder back to the top, so a scan that follows it
        // would go round in a loop.
        if (extras && a == 1 && ::symlink("..", (top + artist + "/up").c_str()) != 0)
            throw std::runtime_error("cannot link");
        for (int b = 1; b <= albums; ++b) {
            const std::string album = "Album " + std::to_string(b);
            const std::string folder = top + artist + "/" + album + "/";
            MakeFolder(folder);
            for (int n = 1; n <= songs; ++n) {
                const std::string path = folder + std::to_string(n) + " song." + extensions[k++ % 3];
                const std::string title =
                    "Song " + std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(n);
                Write(path, stream + ID3v1TagBytes(title, artist, album, static_cast<unsigned char>(a % 3)));
                tree.Songs.push_back(path);
            }
            if (extras && a == 2 && b == 1) {
                // Needs at least two artists and one album. The file is written before its
                // permissions are removed, and it carries no tag.
                tree.Unreadable = folder + "locked.mp3";
                Write(tree.Unreadable, stream);
                ::chmod(tree.Unreadable.c_str(), 0);
                tree.Songs.push_back(tree.Unreadable);
            }
        }
    }
    return tree;
}

} // namespace zarlo::test
