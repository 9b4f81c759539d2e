/*
 * Finds the picture that goes with a song, and stores pictures under names made from their
 * content. FindCover asks EmbeddedCoverPicture first and turns to CoverFileBeside when that gives
 * nothing. For an embedded picture, FromFile chooses the tag reader by the concrete TagLib class,
 * and the readers hand back a copy of the bytes, so the result outlives the opened file. The
 * search beside the song ranks file names and keeps the best. StoreCoverPicture stands apart from
 * the search and works on bytes its caller passes in.
 */
#include "media/CoverArt.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Sha256.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apeitem.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace zarlo {

namespace {

using TPicture = std::optional<std::string>;

// The length is passed along, so zero bytes inside a picture are kept; a string built from the
// pointer alone would stop at the first one.
std::string Bytes(const TagLib::ByteVector& v) { return std::string(v.data(), v.size()); }

// TagLib reports odd frames and blocks on standard error; a cover that
// cannot be read is simply none.
class TQuietTagLib : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

void QuietTagLib()
{
    // TagLib keeps the pointer, so the listener must live as long as the library may report. The
    // second static makes the call happen once, also when several threads come here together.
    static TQuietTagLib listener;
    static const bool once = (TagLib::setDebugListener(&listener), true);
    (void)once;
}

// The front cover, else the first picture, of a list where each entry has
// a type and bytes (empty bytes are no picture).
template <typename List, typename IsFront, typename DataOf>
TPicture FrontElseFirst(const List& list, IsFront isFront, DataOf dataOf)
{
    // Remembers the first picture with bytes while looking on for a front cover. Of a back cover,
    // an empty front cover and a full front cover, the third is returned; without the third it
    // would be the first.
    TPicture first;
    for (const auto& entry : list) {
        const TagLib::ByteVector data = dataOf(entry);
        if (data.isEmpty())
            continue;
        if (isFront(entry))
            return Bytes(data);
        if (!first)
            first = Bytes(data);
    }
    return first;
}

TPicture FromId3v2(const TagLib::ID3v2::Tag* tag)
{
    if (!tag)
        return std::nullopt;
    using TFrame = TagLib::ID3v2::AttachedPictureFrame;
    auto picture = [](const TagLib::ID3v2::Frame* f) {
        const auto* p = dynamic_cast<const TFrame*>(f);
        return p ? p->picture() : TagLib::ByteVector();
    };
    auto front = [](const TagLib::ID3v2::Frame* f) {
        const auto* p = dynamic_cast<const TFrame*>(f);
        return p && p->type() == TFrame::FrontCover;
    };
    return FrontElseFirst(tag->frameList("APIC"), front, picture);
}

TPicture FromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    return FrontElseFirst(
        pictures, [](const TagLib::FLAC::Picture* p) { return p->type() == TagLib::FLAC::Picture::FrontCover; },
        [](const TagLib::FLAC::Picture* p) { return p->data(); });
}

// APE items hold a picture as "<file name>\0<bytes>"; TagLib keeps the
// keys in capitals.
TagLib::ByteVector ApePicture(const TagLib::APE::Item& item)
{
    if (item.type() != TagLib::APE::Item::Binary)
        return {};
    const TagLib::ByteVector data = item.binaryData();
    // For "a.jpg\0XYZ" nul is 5 and the picture is what starts at 6, XYZ. Without a zero byte, or
    // with nothing after it, the result is empty, which FromApe takes as no picture.
    const int nul = data.find('\0');
    return nul < 0 ? TagLib::ByteVector() : data.mid(static_cast<unsigned>(nul) + 1);
}

TPicture FromApe(const TagLib::APE::Tag* tag)
{
    if (!tag)
        return std::nullopt;
    const auto& items = tag->itemListMap();
    if (const auto front = items.find("COVER ART (FRONT)"); front != items.end())
        if (const TagLib::ByteVector p = ApePicture(front->second); !p.isEmpty())
            return Bytes(p);
    // The map is sorted by key, so "first" here means first in key order, not in the order of the
    // tag. A front item that gave no picture above is met again and passed over again.
    for (const auto& [key, item] : items)
        if (key.startsWith("COVER ART"))
            if (const TagLib::ByteVector p = ApePicture(item); !p.isEmpty())
                return Bytes(p);
    return std::nullopt;
}

TPicture FromMp4(const TagLib::MP4::Tag* tag)
{
    if (!tag || !tag->contains("covr"))
        return std::nullopt;
    for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList())
        if (!art.data().isEmpty())
            return Bytes(art.data());
    return std::nullopt;
}

TPicture FromFile(TagLib::File* file)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        // An ID3v2 tag without a usable picture does not settle it: the APE tag of the same file
        // is tried next.
        TPicture p = mpeg->hasID3v2Tag() ? FromId3v2(mpeg->ID3v2Tag()) : std::nullopt;
        return p ? p : mpeg->hasAPETag() ? FromApe(mpeg->APETag()) : std::nullopt;
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        // The picture blocks first; a Vorbis comment may carry more.
        TPicture p = FromFlacPictures(flac->pictureList());
        return p ? p : flac->hasXiphComment() ? FromFlacPictures(flac->xiphComment()->pictureList()) : std::nullopt;
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file))
        return FromMp4(mp4->tag());
    if (auto* wavpack = dynamic_cast<TagLib::WavPack::File*>(file))
        return wavpack->hasAPETag() ? FromApe(wavpack->APETag()) : std::nullopt;
    if (auto* ape = dynamic_cast<TagLib::APE::File*>(file))
        return ape->hasAPETag() ? FromApe(ape->APETag()) : std::nullopt;
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->hasID3v2Tag() ? FromId3v2(wav->ID3v2Tag()) : std::nullopt;
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return aiff->hasID3v2Tag() ? FromId3v2(aiff->tag()) : std::nullopt;
    // The Ogg kinds (Vorbis, Opus, FLAC in Ogg, Speex) keep their pictures
    // in the Xiph comment.
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag()))
        return FromFlacPictures(xiph->pictureList());
    return std::nullopt;
}

// The order of both lists is the order of preference, since CoverNameRank builds the rank from the
// positions. Entries must be in small letters, as they are compared with lowered names.
constexpr std::string_view CoverNames[] = {"cover", "folder", "front", "albumart"};
constexpr std::string_view CoverExtensions[] = {"jpg", "jpeg", "png", "webp"};
constexpr int ExtensionCount = static_cast<int>(std::size(CoverExtensions));

std::string AsciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The place of a file name in the order of beside-pictures; -1 when it is
// none of them.
int CoverNameRank(std::string_view name)
{
    // The last dot parts the name, so cover.old.jpg has the stem cover.old and is no match. The
    // rank is the name's position times 4 plus the extension's: cover.webp is 3, folder.jpg 4 and
    // folder.png 6, so a cover of any extension goes before a folder picture.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return -1;
    const std::string stem = AsciiLower(name.substr(0, dot)), ext = AsciiLower(name.substr(dot + 1));
    for (int n = 0; n < static_cast<int>(std::size(CoverNames)); ++n)
        if (stem == CoverNames[n])
            for (int x = 0; x < ExtensionCount; ++x)
                if (ext == CoverExtensions[x])
                    return n * ExtensionCount + x;
    return -1;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::optional<std::string> EmbeddedCoverPicture(const std::string& songPath)
{
    QuietTagLib();
    // The false leaves out the audio properties, which are not needed here. ref owns the file that
    // FromFile looks at, so it has to live until the picture has been copied.
    TagLib::FileRef ref(songPath.c_str(), false);
    if (ref.isNull())
        return std::nullopt;
    return FromFile(ref.file());
}

std::string CoverFileBeside(const std::string& songPath)
{
    const std::string folder = ExtractFilePath(songPath);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    int bestRank = INT_MAX;
    std::string best;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        const int rank = CoverNameRank(name);
        // readdir gives names in no fixed order, so equal ranks are settled by byte order: of
        // Cover.jpg and cover.jpg the first wins, as C is below c.
        if (rank < 0 || rank > bestRank || (rank == bestRank && name >= best))
            continue;
        // Tested before bestRank changes, or a folder named cover.jpg would shut out a real
        // folder.jpg. Coming after the rank test, it costs a stat only for names that could win.
        if (!IsRegularFile(folder + std::string(name)))
            continue;
        bestRank = rank;
        best = name;
    }
    ::closedir(dir);
    return best.empty() ? std::string() : folder + best;
}

TCoverPicture FindCover(const std::string& songPath)
{
    TCoverPicture cover;
    if (TPicture embedded = EmbeddedCoverPicture(songPath)) {
        cover.Source = TCoverSource::Embedded;
        cover.Bytes = std::move(*embedded);
        cover.File = songPath;
        return cover;
    }
    const std::string beside = CoverFileBeside(songPath);
    if (beside.empty())
        return cover;
    try {
        cover.Bytes = ReadWholeFile(beside);
    } catch (const TFileError&) {
        return cover;
    }
    // An empty picture file leaves Source at None and File empty, the same result as for an
    // unreadable one.
    if (!cover.Bytes.empty()) {
        cover.Source = TCoverSource::Beside;
        cover.File = beside;
    }
    return cover;
}

std::string_view PictureExtension(std::string_view b) noexcept
{
    if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF")
        return "jpg";
    if (b.size() >= 8 && b.substr(0, 8) == "\x89PNG\r\n\x1A\n")
        return "png";
    // The size test must come first: substr(8, 4) throws on fewer than 8 bytes, which would end
    // the program in a noexcept function. RIFF alone is not enough, since WAV files start with it
    // too.
    if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP")
        return "webp";
    if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
        return "gif";
    if (b.size() >= 2 && b.substr(0, 2) == "BM")
        return "bmp";
    return "";
}

std::string CoverCacheFolder()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.cache";
    else
        return {};
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/zarlo/covers/";
}

std::string StoreCoverPicture(std::string_view bytes, const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        TFileError::Raise(ec.value());
    const std::string_view ext = PictureExtension(bytes);
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += Sha256Hex(bytes) + "." + std::string(ext.empty() ? "pic" : ext);
    // The name is the hash of the content, so a file found under it is taken to hold the same
    // bytes and is not read or compared.
    if (IsRegularFile(path))
        return path;
    try {
        WriteFileAtomic(path, bytes);
    } catch (const TFileError&) {
        // Another thread or program stored the same picture meanwhile.
        if (!IsRegularFile(path))
            throw;
    }
    return path;
}

} // namespace zarlo
