// The MP4 track walk on arbitrary bytes, as the contents of a "moov" box:
// it reads nothing outside the buffer (the sanitizer sees to that), and
// bytes after the boxes it reads never turn a video into none.
#include "media/SongKind.h"

#include <cstdlib>
#include <vector>

using namespace zarlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past the end is a read past the heap block.
    const std::vector<unsigned char> moov(data, data + size);
    const bool video = MoovHasVideoTrack(moov.data(), moov.size());
    if (video) {
        std::vector<unsigned char> longer = moov;
        longer.insert(longer.end(), 8, 0xFF);
        if (!MoovHasVideoTrack(longer.data(), longer.size()))
            abort();
    }
    return 0;
}
