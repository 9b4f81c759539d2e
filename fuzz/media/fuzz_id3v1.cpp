// The ID3v1 reader on arbitrary file contents, read through a memfd by the
// same path as a file on disk.
#include "media/ID3v1Tag.h"

#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

using namespace zarlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = memfd_create("tag", MFD_CLOEXEC);
    if (fd < 0)
        abort();
    size_t done = 0;
    while (done < size) {
        ssize_t w = write(fd, data + done, size - done);
        if (w <= 0)
            abort();
        done += static_cast<size_t>(w);
    }
    TID3v1Tag info;
    info.Read("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    // What every read must leave behind, tag or not.
    if (info.GenreID() >= info.Genres().size() || info.Genre() != info.Genres()[info.GenreID()])
        abort();
    if (info.Title().size() > 30 || info.Artist().size() > 30 || info.Album().size() > 30 ||
        info.Comment().size() > 30 || info.Year().size() > 4)
        abort();
    if (!info.Valid() && (info.Error() != TID3v1Tag::kErrNoTag || !info.Title().empty()))
        abort();
    return 0;
}
