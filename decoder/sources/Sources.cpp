// The table of sources and what it tells the owner: which source opens a
// file, and the extensions the module opens (ESGetExts).
#include <algorithm>

#include "decoder/sources/Mp3Source.h"
#include "decoder/sources/Source.h"

namespace zarlo::elamp {

const std::vector<TSourceKind>& SourceKinds()
{
    // One entry per format, each format's own library first; the general
    // source, which opens what no other claims, last. MPEG audio through
    // libmpg123 is the only one yet, and so the general one too. It claims
    // ".mp3" alone: the program's import and tag readers take MPEG audio
    // files by that name.
    static const std::vector<TSourceKind> kinds = {
        {"MPEG audio", {"mp3"}, &TMp3Source::Make},
    };
    return kinds;
}

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasExtension(const std::string& name, const std::string& ext)
{
    if (name.size() <= ext.size() || name[name.size() - ext.size() - 1] != '.')
        return false;
    return std::equal(ext.begin(), ext.end(), name.end() - static_cast<long>(ext.size()),
                      [](char e, char n) { return e == Lower(n); });
}

} // namespace

const TSourceKind& GeneralSourceKind() { return SourceKinds().back(); }

const TSourceKind& SourceKindFor(const std::string& name)
{
    for (const TSourceKind& kind : SourceKinds())
        for (const std::string& ext : kind.Extensions)
            if (HasExtension(name, ext))
                return kind;
    return GeneralSourceKind();
}

const std::string& SourceExtensionList()
{
    static const std::string list = [] {
        std::string text;
        for (const TSourceKind& kind : SourceKinds())
            for (const std::string& ext : kind.Extensions)
                text += (text.empty() ? "*." : ";*.") + ext;
        return text;
    }();
    return list;
}

} // namespace zarlo::elamp
