// Feeds arbitrary stored paths and ALTDRIVE values to the song-location rule
// (the input is the stored path, a NUL byte, then the ALTDRIVE value) and
// checks what the rule promises: the stored path is cut into volume and rest
// without loss; with ABSPATH it comes back unchanged; without, the result is
// the alternative folder (or the root) followed by '/' and the rest, with no
// backslash left in the rest of a Windows path. Letter-case folding keeps the
// byte length and folds an already folded text to itself.
#include "library/CaseLookup.h"
#include "library/SongLocation.h"
#include "library/SongPath.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace zarlo;

static void Check(bool ok)
{
    if (!ok)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string_view stored = input.substr(0, nul);
    const std::string_view alt = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    const TSongVolume parts = SplitSongVolume(stored);
    Check(std::string(parts.Volume) + std::string(parts.Rest) == stored);

    Check(ResolveOnVolume(stored, true, alt) == stored);
    const std::string folder = AltMusicFolder(alt);
    Check(folder.empty() || (folder[0] == '/' && folder.back() != '/'));
    const std::string out = ResolveOnVolume(stored, false, alt);
    Check(out.compare(0, folder.size(), folder) == 0);
    const std::string rest = out.substr(folder.size());
    Check(rest.empty() ? !folder.empty() : rest[0] == '/');
    Check(rest.size() <= parts.Rest.size() + 1);
    if (parts.WindowsForm)
        Check(rest.find('\\') == std::string::npos);
    else
        Check(rest == std::string(parts.Rest) || rest == "/" + std::string(parts.Rest) || rest == "/");

    // The Windows build's rule over the same input must not fail either.
    (void)ResolveDriveLetterPath(stored, false, alt, "/opt/zarlo/");

    const std::string folded = FoldLetterCase(input);
    Check(folded.size() == input.size());
    Check(FoldLetterCase(folded) == folded);
    return 0;
}
