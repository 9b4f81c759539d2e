#include "media/ID3v2Tag.h"

#include "common/FileReader.h"
#include "media/ID3v1Tag.h"

#include <vector>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>

namespace zarlo {

namespace {

// TagLib reports odd frames on standard error; the import has nothing to
// tell the user about them.
class TSilentListener : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

void SilenceTagLib()
{
    static TSilentListener listener;
    static const bool once = (TagLib::setDebugListener(&listener), true);
    (void)once;
}

// One line of text: cut at the first NUL, other control characters become
// spaces, outer blanks trimmed.
std::string OneLine(const TagLib::String& s)
{
    std::string t = s.to8Bit(true);
    if (const size_t nul = t.find('\0'); nul != std::string::npos)
        t.resize(nul);
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    const size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

// The genre of a TCON frame: a number (as "17" or "(17)", alone or before a
// refinement) names one of ours; any other text stands as it is.
std::string GenreText(const TagLib::ID3v2::Tag& tag)
{
    const TagLib::ID3v2::FrameList& frames = tag.frameList("TCON");
    if (frames.isEmpty())
        return {};
    const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
    if (!text || text->textEncoding() > TagLib::String::UTF8)
        return {};
    const TagLib::StringList fields = text->fieldList();
    for (const TagLib::String& field : fields) {
        const std::string f = OneLine(field);
        if (f.empty())
            continue;
        std::string digits = f;
        if (f.front() == '(') {
            const size_t close = f.find(')');
            digits = close == std::string::npos ? std::string() : f.substr(1, close - 1);
            if (!digits.empty() && close + 1 < f.size() && digits.find_first_not_of("0123456789") != std::string::npos)
                return f; // "(RX)" and alike: keep the text
        }
        if (!digits.empty() && digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string::npos) {
            static const std::vector<std::string> names = TID3v1Tag().Genres();
            const size_t n = std::stoul(digits);
            return n < names.size() ? names[n] : std::string();
        }
        return f;
    }
    return {};
}

// The text of a frame of the tag, empty when there is none or when the frame
// names a text encoding that does not exist (a damaged frame).
std::string FrameText(const TagLib::ID3v2::Tag& tag, const char* id)
{
    const TagLib::ID3v2::FrameList& frames = tag.frameList(id);
    if (frames.isEmpty())
        return {};
    const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
    if (!text || text->textEncoding() > TagLib::String::UTF8)
        return {};
    return OneLine(text->toString());
}

// The number at the start of a frame's text ("3", "03/12"), 0 when it
// starts with no digit or is past any real count.
int LeadingNumber(const std::string& text)
{
    int n = 0;
    size_t i = 0;
    for (; i < text.size() && i < 6 && text[i] >= '0' && text[i] <= '9'; ++i)
        n = n * 10 + (text[i] - '0');
    return i < 6 ? n : 0;
}

// The year of a date frame: its first four characters when they are digits.
int YearOf(const std::string& date)
{
    if (date.size() < 4 || date.substr(0, 4).find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(date.substr(0, 4));
}

// A 2.3 extended header's size does not count its own four size bytes (in
// 2.4 it does); TagLib skips it as if it were 2.4 and then misses the
// frames. The header is dropped here instead: it holds only a CRC and a
// padding size, nothing the fields need.
void DropV23ExtendedHeader(std::string& tag)
{
    if (tag.size() < 14 || tag[3] != 3 || !(tag[5] & 0x40))
        return;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(tag[i]); };
    const size_t extSize = (size_t(b(10)) << 24) | (size_t(b(11)) << 16) | (size_t(b(12)) << 8) | b(13);
    if (extSize != 6 && extSize != 10)
        return; // damaged; TagLib makes of it what it can
    const size_t cut = 4 + extSize;
    if (tag.size() < 10 + cut)
        return;
    tag.erase(10, cut);
    tag[5] = static_cast<char>(tag[5] & ~0x40);
    size_t body = 0;
    for (int i = 6; i < 10; ++i)
        body = (body << 7) | (b(i) & 0x7F);
    body = body >= cut ? body - cut : 0;
    for (int i = 9; i >= 6; --i, body >>= 7)
        tag[i] = static_cast<char>(body & 0x7F);
}

} // namespace

size_t ID3v2TagSize(const unsigned char* h, size_t n) noexcept
{
    if (n < 10 || h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] == 0xFF || h[4] == 0xFF)
        return 0;
    size_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (h[i] & 0x80)
            return 0; // sizes are 7 bits a byte
        body = (body << 7) | h[i];
    }
    const bool footer = h[3] >= 4 && (h[5] & 0x10);
    return 10 + body + (footer ? 10 : 0);
}

std::optional<TID3v2Fields> ParseID3v2Fields(std::string_view tagBytes)
{
    if (tagBytes.size() < 10)
        return std::nullopt;
    SilenceTagLib();
    std::string bytes(tagBytes);
    DropV23ExtendedHeader(bytes);
    TagLib::ByteVector data(bytes.data(), static_cast<unsigned>(bytes.size()));
    TagLib::ByteVectorStream stream(data);
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid() || !file.hasID3v2Tag())
        return std::nullopt;
    const TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
    TID3v2Fields f;
    f.Title = FrameText(*tag, "TIT2");
    f.Author = FrameText(*tag, "TPE1");
    f.Genre = GenreText(*tag);
    f.Album = FrameText(*tag, "TALB");
    f.AlbumArtist = FrameText(*tag, "TPE2");
    f.Track = LeadingNumber(FrameText(*tag, "TRCK"));
    f.Disc = LeadingNumber(FrameText(*tag, "TPOS"));
    // TagLib reads a 2.3 TYER frame as TDRC.
    f.Year = YearOf(FrameText(*tag, "TDRC"));
    if (f.Title.empty() && f.Author.empty() && f.Genre.empty() && f.Album.empty() && f.AlbumArtist.empty() &&
        f.Track == 0 && f.Disc == 0 && f.Year == 0)
        return std::nullopt;
    return f;
}

std::optional<TID3v2Fields> ReadID3v2Fields(const std::string& fileName)
{
    // Only the tag's own bytes are read, in one call after the header; the
    // rest of the file is no business of the tag.
    TFileReader file;
    if (!file.OpenExisting(fileName))
        return std::nullopt; // no regular file of that name: no tag
    return ReadID3v2Fields(file);
}

std::optional<TID3v2Fields> ReadID3v2Fields(const TFileReader& file)
{
    unsigned char header[10];
    size_t size = ID3v2TagSize(header, file.ReadAt(0, header, sizeof header));
    if (size == 0)
        return std::nullopt;
    // A size past the file's end is cut to the file: TagLib then reads the
    // frames that are whole.
    if (static_cast<int64_t>(size) > file.Size())
        size = static_cast<size_t>(file.Size());
    std::string bytes(size, '\0');
    bytes.resize(file.ReadAt(0, bytes.data(), size));
    return ParseID3v2Fields(bytes);
}

} // namespace zarlo
