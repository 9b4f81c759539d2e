// The ID3v2 path of the import on arbitrary tags: the input follows the
// "ID3" mark (version, flags, size, frames), is written to a memfd and read
// by the same path as a file on disk. Whatever the bytes, the texts that
// come back are UTF-8 single lines.
#include "media/ID3v2Tag.h"
#include "media/TagText.h"

#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

using namespace zarlo;

namespace {

void CheckText(const std::string& s)
{
    if (!IsValidUtf8(s))
        abort();
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20)
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes = "ID3" + std::string(reinterpret_cast<const char*>(data), size);
    int fd = memfd_create("tag", MFD_CLOEXEC);
    if (fd < 0)
        abort();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0)
            abort();
        done += static_cast<size_t>(w);
    }
    const auto fields = ReadID3v2Fields("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    if (fields) {
        // A tag that gives fields gives at least one, each a single line
        // and no number below 0.
        const TID3v2Fields& f = *fields;
        if (f.Title.empty() && f.Author.empty() && f.Genre.empty() && f.Album.empty() && f.AlbumArtist.empty() &&
            f.Track == 0 && f.Disc == 0 && f.Year == 0)
            abort();
        if (f.Track < 0 || f.Disc < 0 || f.Year < 0)
            abort();
        for (const std::string* text : {&f.Title, &f.Author, &f.Genre, &f.Album, &f.AlbumArtist})
            CheckText(*text);
    }
    return 0;
}
