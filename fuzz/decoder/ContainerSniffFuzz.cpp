// The container sniffing on arbitrary first bytes: it reads only the bytes
// given (the copy is exactly that long, so a read past it is reported), and
// a container it tells stays the same when more bytes follow.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "decoder/sources/Sniff.h"

using namespace zarlo::elamp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<unsigned char> exact(data, data + size);
    const TContainer got = SniffContainer(exact.empty() ? nullptr : exact.data(), exact.size());
    if (got < TContainer::Unknown || got > TContainer::Mp4)
        abort();
    std::vector<unsigned char> longer = exact;
    longer.resize(size + SniffBytes, 0x5a);
    if (got != TContainer::Unknown && SniffContainer(longer.data(), longer.size()) != got)
        abort();
    return 0;
}
