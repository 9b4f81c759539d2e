// Tag text into library text on arbitrary bytes: the result is always valid
// UTF-8, valid input comes back unchanged, and other input is its Latin-1
// reading (each byte one character, recovered exactly).
#include "media/Import.h"

#include <cstdlib>
#include <string>

using namespace zarlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::string out = TagTextToUtf8(in);
    if (!IsValidUtf8(out))
        abort();
    if (IsValidUtf8(in)) {
        if (out != in)
            abort();
        return 0;
    }
    std::string back;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            back += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < out.size()) {
            back += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(out[++i]) & 0x3F));
        } else {
            abort();
        }
    }
    if (back != in)
        abort();
    return 0;
}
