// Tag writes through TagLib over a stream that records the writes as a plan.
#include "media/TagWrite.h"

#include "common/Translate.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tiostream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarlo {

namespace {

// ---- The recording stream --------------------------------------------------

// A file as TagLib sees it: reads come from the real file (opened for
// reading only), writes change a list of pieces in memory.
class TPlanStream : public TagLib::IOStream {
public:
    // The descriptor is borrowed: the stream does not close it, and it must stay open as long as
    // the stream reads.
    TPlanStream(const std::string& path, int fd, int64_t size) : FPath(path), FFd(fd)
    {
        // A file of 100 bytes starts as one piece, file bytes 0 to 100. An empty file starts with
        // no piece, since pieces of length zero are not kept.
        if (size > 0)
            FEdit.Pieces.push_back({false, 0, size, {}});
        FSize = size;
    }

    const TFileEdit& Edit() const noexcept { return FEdit; }

    TagLib::FileName name() const override { return FPath.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        // A read is cut at the end of the content, and one that begins at or past the end gives an
        // empty block.
        const int64_t n = std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(length), FSize - FPos));
        std::string out = Read(FPos, n);
        FPos += n;
        return TagLib::ByteVector(out.data(), static_cast<unsigned>(out.size()));
    }
    void writeBlock(const TagLib::ByteVector& data) override
    {
        // Overwrites what is there and extends the content with the rest: 10 bytes written at 95
        // of 100 replace 5 and leave a size of 105.
        Replace(FPos, std::min<int64_t>(data.size(), std::max<int64_t>(0, FSize - FPos)), Bytes(data));
        FPos += data.size();
    }
    void insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) override
    {
        const int64_t s = static_cast<int64_t>(start);
        // The replaced length is cut at the end of the content, as Replace needs it. The position
        // FPos stays where it was.
        Replace(s, std::min<int64_t>(static_cast<int64_t>(replace), std::max<int64_t>(0, FSize - s)), Bytes(data));
    }
    void removeBlock(unsigned long start, unsigned long length) override
    {
        const int64_t s = static_cast<int64_t>(start);
        Replace(s, std::min<int64_t>(static_cast<int64_t>(length), std::max<int64_t>(0, FSize - s)), {});
    }
    // TagLib does not save to a stream that says it is read-only. The descriptor is opened for
    // reading, but writes go to FEdit and need no more.
    bool readOnly() const override { return false; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p) override
    {
        const int64_t base = p == Beginning ? 0 : p == Current ? FPos : FSize;
        // A position before the start becomes 0; one past the end is allowed, and a write there
        // fills the gap with zeros.
        FPos = std::max<int64_t>(0, base + offset);
    }
    long tell() const override { return static_cast<long>(FPos); }
    long length() override { return static_cast<long>(FSize); }
    void truncate(long length) override
    {
        // Cutting removes the tail, and growing appends zeros as a literal piece; an equal length
        // changes nothing.
        const int64_t n = length;
        if (n < FSize)
            Replace(n, FSize - n, {});
        else if (n > FSize)
            Replace(FSize, 0, std::string(static_cast<size_t>(n - FSize), '\0'));
    }

private:
    std::string FPath;
    int FFd;
    // The content as it now stands, as pieces in order: either bytes held in memory or a range of
    // the original file. Their lengths add up to FSize, and Source always refers to the original
    // file, whatever has been moved since.
    TFileEdit FEdit;
    int64_t FSize = 0, FPos = 0;

    static std::string Bytes(const TagLib::ByteVector& v) { return std::string(v.data(), v.size()); }

    // Bytes [at, at + n) of the content as it now stands.
    std::string Read(int64_t at, int64_t n) const
    {
        std::string out;
        out.reserve(static_cast<size_t>(n));
        // start is the place of the current piece in the content, which the pieces do not store
        // themselves; it is summed up along the way.
        int64_t start = 0;
        for (const TFilePiece& p : FEdit.Pieces) {
            const int64_t end = start + p.Length;
            if (end > at && start < at + n) {
                // With pieces covering 0 to 10 and 10 to 30, reading 10 bytes at 5 takes 5 bytes
                // from offset 5 of the first and 5 bytes from offset 0 of the second.
                const int64_t from = std::max(at, start) - start;
                const int64_t take = std::min(at + n, end) - start - from;
                if (p.Literal)
                    out.append(p.Bytes, static_cast<size_t>(from), static_cast<size_t>(take));
                else
                    ReadFile(out, p.Source + from, take);
            }
            start = end;
        }
        return out;
    }
    void ReadFile(std::string& out, int64_t at, int64_t n) const
    {
        const size_t was = out.size();
        // Makes room first and reads straight into the string; p is taken after the resize because
        // that may move the buffer.
        out.resize(was + static_cast<size_t>(n));
        char* p = out.data() + was;
        while (n > 0) {
            const ssize_t got = ::pread(FFd, p, static_cast<size_t>(n), at);
            if (got <= 0) {
                // A signal can interrupt a read before it has any bytes, which is no failure of
                // the file.
                if (got < 0 && errno == EINTR)
                    continue;
                // A result of 0 means that the file ends before the piece does, so it has shrunk
                // since its size was taken. That has no system error, hence the text of its own
                // and code 0.
                throw TFileError(got < 0 ? std::string(std::strerror(errno)) : Tr("Common", ReadBeyondEndText),
                                 got < 0 ? errno : 0);
            }
            p += got, n -= got, at += got;
        }
    }
    static TFilePiece Slice(const TFilePiece& p, int64_t from, int64_t n)
    {
        // A literal piece carries its bytes along, a file piece needs just a shifted Source. from
        // and n must lie within the piece.
        if (p.Literal)
            return {true, 0, n, p.Bytes.substr(static_cast<size_t>(from), static_cast<size_t>(n))};
        return {false, p.Source + from, n, {}};
    }
    // The content with [start, start + len) replaced by data (start past
    // the end fills the gap with zeros).
    void Replace(int64_t start, int64_t len, std::string data)
    {
        // Writing at 120 into 100 bytes puts 20 zeros before the data and starts at 100. The
        // callers have already cut len to 0 in that case.
        if (start > FSize) {
            data.insert(0, static_cast<size_t>(start - FSize), '\0');
            start = FSize;
        }
        std::vector<TFilePiece> out;
        // Appends a piece, dropping empty ones and joining neighbours that continue each other.
        // Two file pieces join when the second begins where the first ends in the file, so a piece
        // cut in two with nothing put between becomes whole again.
        auto add = [&out](TFilePiece p) {
            if (p.Length == 0)
                return;
            if (p.Literal && !out.empty() && out.back().Literal) {
                out.back().Bytes += p.Bytes;
                out.back().Length += p.Length;
            } else if (!p.Literal && !out.empty() && !out.back().Literal &&
                       out.back().Source + out.back().Length == p.Source) {
                out.back().Length += p.Length;
            } else
                out.push_back(std::move(p));
        };
        int64_t at = 0;
        bool placed = false;
        // Replacing 10 bytes at 40 of a 100-byte piece by 3 new ones adds file bytes 0 to 40, the
        // 3 bytes, then file bytes 50 to 100; the size becomes 93.
        for (const TFilePiece& p : FEdit.Pieces) {
            const int64_t end = at + p.Length;
            if (at < start)
                add(Slice(p, 0, std::min(end, start) - at));
            // When start falls between two pieces, both touch it. The data goes in after the
            // first, and placed keeps it from going in again at the second.
            if (!placed && end >= start) {
                add({true, 0, static_cast<int64_t>(data.size()), data});
                placed = true;
            }
            // Keeps what lies beyond the replaced range. A piece wholly inside the range passes
            // neither this test nor the one for the part before it, and so disappears.
            if (end > start + len) {
                const int64_t from = std::max(at, start + len) - at;
                add(Slice(p, from, p.Length - from));
            }
            at = end;
        }
        // Reached when there were no pieces at all, since otherwise the last piece ends at FSize
        // and start is no greater.
        if (!placed)
            add({true, 0, static_cast<int64_t>(data.size()), data});
        FEdit.Pieces = std::move(out);
        // data includes any zeros put in front above, so the size counts the filled gap too.
        FSize = FSize - len + static_cast<int64_t>(data.size());
    }
};

// ---- Fields per kind of tag -----------------------------------------------

TagLib::String Utf8(const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); }

// Maps 1 to 5 stars onto 0.2 to 1.0, so 3 stars are 0.6. Callers remove the field for rating 0 and
// do not write a zero.
std::string RatingFraction(int rating)
{
    char text[8];
    std::snprintf(text, sizeof text, "%.1f", rating / 5.0);
    return text;
}

std::string GainText(double db)
{
    char text[24];
    // Two decimals, the sign and the unit: a gain of -6.5 is written with the number -6.50.
    std::snprintf(text, sizeof text, "%.2f dB", db);
    return text;
}

// The ReplayGain fields to set: (name in capitals, value), none unchanged.
std::vector<std::pair<std::string, std::string>> GainFields(const TTagChanges& c)
{
    std::vector<std::pair<std::string, std::string>> out;
    // The two gains are independent; a track gain alone leaves the album gain in the file as it
    // is.
    if (c.GainTrack)
        out.emplace_back("REPLAYGAIN_TRACK_GAIN", GainText(*c.GainTrack));
    if (c.GainAlbum)
        out.emplace_back("REPLAYGAIN_ALBUM_GAIN", GainText(*c.GainAlbum));
    return out;
}

std::string LowerAscii(std::string s)
{
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// Title, author, album, genre, year and track: fields every tag has.
void SetCommonFields(TagLib::Tag& tag, const TTagChanges& c)
{
    if (c.Title)
        tag.setTitle(Utf8(*c.Title));
    if (c.Author)
        tag.setArtist(Utf8(*c.Author));
    if (c.Album)
        tag.setAlbum(Utf8(*c.Album));
    if (c.Genre)
        tag.setGenre(Utf8(*c.Genre));
    // TagLib takes an unsigned number, in which -1 would turn into a huge year; 0 clears the field
    // instead.
    if (c.Year)
        tag.setYear(static_cast<unsigned>(std::max(0, *c.Year)));
    if (c.Track)
        tag.setTrack(static_cast<unsigned>(std::max(0, *c.Track)));
}

void SetID3Text(TagLib::ID3v2::Tag& tag, const char* id, const std::string& text)
{
    // The old frames go first, so the tag ends with one frame of this id, or with none when the
    // text is empty.
    tag.removeFrames(id);
    if (text.empty())
        return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(Utf8(text));
    // The tag owns the frame from here on and deletes it.
    tag.addFrame(frame);
}

void SetID3Fields(TagLib::ID3v2::Tag& tag, const TTagChanges& c)
{
    SetCommonFields(tag, c);
    if (c.AlbumArtist)
        SetID3Text(tag, "TPE2", *c.AlbumArtist);
    if (c.Disc)
        SetID3Text(tag, "TPOS", *c.Disc > 0 ? std::to_string(*c.Disc) : "");
    if (c.Rating) {
        // The player's own frame (no e-mail) keeps its play counter.
        TagLib::ID3v2::PopularimeterFrame* popm = nullptr;
        // Frames with an e-mail belong to other programs and are left alone. If several have none,
        // the last one is used.
        for (TagLib::ID3v2::Frame* f : tag.frameList("POPM"))
            if (auto* p = dynamic_cast<TagLib::ID3v2::PopularimeterFrame*>(f); p && p->email().isEmpty())
                popm = p;
        // Taking a rating away from a file that has no such frame must not create one.
        if (!popm && *c.Rating > 0) {
            popm = new TagLib::ID3v2::PopularimeterFrame;
            tag.addFrame(popm);
        }
        // Without a rating and without plays the frame says nothing and is removed. With a play
        // count it stays, and its rating byte becomes 0.
        if (popm && *c.Rating == 0 && popm->counter() == 0)
            tag.removeFrame(popm);
        else if (popm)
            popm->setRating(PopmByteOfRating(*c.Rating));
    }
    for (const auto& [name, value] : GainFields(c)) {
        // TXXX of the name in small letters, as libmpg123 and most taggers
        // read it; one of any letter case before it goes.
        const TagLib::ID3v2::FrameList txxx = tag.frameList("TXXX"); // a copy: frames go
        for (TagLib::ID3v2::Frame* f : txxx)
            if (auto* t = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(f);
                t && t->description().upper() == Utf8(name))
                tag.removeFrame(t);
        // Latin-1 is enough, as both the name and the gain text are plain ASCII.
        auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::Latin1);
        frame->setDescription(Utf8(LowerAscii(name)));
        frame->setText(Utf8(value));
        tag.addFrame(frame);
    }
    if (c.Cover) {
        for (TagLib::ID3v2::Frame* f : tag.frameList("APIC"))
            if (auto* p = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f);
                p && p->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
                tag.removeFrame(p);
        auto* pic = new TagLib::ID3v2::AttachedPictureFrame;
        pic->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        // A picture that comes without a type is labelled as JPEG.
        pic->setMimeType(Utf8(c.CoverMime.value_or("image/jpeg")));
        pic->setPicture(TagLib::ByteVector(c.Cover->data(), static_cast<unsigned>(c.Cover->size())));
        tag.addFrame(pic);
    }
}

void SetXiphField(TagLib::Ogg::XiphComment& x, const char* key, const std::string& value)
{
    if (value.empty())
        x.removeFields(key);
    else
        x.addField(key, Utf8(value), true);
}

void SetXiphFields(TagLib::Ogg::XiphComment& x, const TTagChanges& c, TagLib::FLAC::File* flac)
{
    SetCommonFields(x, c);
    if (c.AlbumArtist)
        SetXiphField(x, "ALBUMARTIST", *c.AlbumArtist);
    if (c.Disc)
        SetXiphField(x, "DISCNUMBER", *c.Disc > 0 ? std::to_string(*c.Disc) : "");
    if (c.Rating) {
        // The rating is written on two scales, a fraction of 1 and a number up to 100: 4 stars
        // give 0.8 and 80. Rating 0 removes both fields, so they cannot disagree.
        SetXiphField(x, "FMPS_RATING", *c.Rating > 0 ? RatingFraction(*c.Rating) : "");
        SetXiphField(x, "RATING", *c.Rating > 0 ? std::to_string(*c.Rating * 20) : "");
    }
    for (const auto& [name, value] : GainFields(c))
        SetXiphField(x, name.c_str(), value);
    if (c.Cover) {
        auto* pic = new TagLib::FLAC::Picture;
        pic->setType(TagLib::FLAC::Picture::FrontCover);
        pic->setMimeType(Utf8(c.CoverMime.value_or("image/jpeg")));
        pic->setData(TagLib::ByteVector(c.Cover->data(), static_cast<unsigned>(c.Cover->size())));
        // A FLAC file keeps its pictures in metadata blocks of their own, so they are changed
        // through the file. Ogg files pass null here and hold the picture inside the comment. In
        // both cases pictures of other kinds stay, and the new owner deletes pic.
        if (flac) {
            for (TagLib::FLAC::Picture* p : flac->pictureList())
                if (p->type() == TagLib::FLAC::Picture::FrontCover)
                    flac->removePicture(p, true);
            flac->addPicture(pic);
        } else {
            for (TagLib::FLAC::Picture* p : x.pictureList())
                if (p->type() == TagLib::FLAC::Picture::FrontCover)
                    x.removePicture(p, true);
            x.addPicture(pic);
        }
    }
}

void SetApeFields(TagLib::APE::Tag& tag, const TTagChanges& c)
{
    SetCommonFields(tag, c);
    auto set = [&tag](const char* key, const std::string& v) {
        // Same rule as for Xiph fields: empty text removes the item, other text replaces it.
        if (v.empty())
            tag.removeItem(key);
        else
            tag.addValue(key, Utf8(v), true);
    };
    if (c.AlbumArtist)
        set("Album Artist", *c.AlbumArtist);
    if (c.Disc)
        set("Disc", *c.Disc > 0 ? std::to_string(*c.Disc) : "");
    if (c.Rating)
        set("FMPS_RATING", *c.Rating > 0 ? RatingFraction(*c.Rating) : "");
    for (const auto& [name, value] : GainFields(c))
        set(name.c_str(), value);
    if (c.Cover) {
        // The length is given because the zero belongs to the data: nine characters and the zero
        // make 10. Without it the vector would end before the zero and the name would run into the
        // picture.
        TagLib::ByteVector data("cover.jpg", 10); // a name, its zero, the bytes
        data.append(TagLib::ByteVector(c.Cover->data(), static_cast<unsigned>(c.Cover->size())));
        tag.setData("Cover Art (Front)", data);
    }
}

void SetMp4Fields(TagLib::MP4::Tag& tag, const TTagChanges& c)
{
    SetCommonFields(tag, c);
    if (c.AlbumArtist) {
        if (c.AlbumArtist->empty())
            tag.removeItem("aART");
        else
            tag.setItem("aART", TagLib::StringList(Utf8(*c.AlbumArtist)));
    }
    if (c.Disc) {
        if (*c.Disc > 0)
            tag.setItem("disk", TagLib::MP4::Item(*c.Disc, 0));
        else
            tag.removeItem("disk");
    }
    if (c.Rating) {
        const char* key = "----:com.apple.iTunes:FMPS_Rating";
        if (*c.Rating > 0)
            tag.setItem(key, TagLib::StringList(Utf8(RatingFraction(*c.Rating))));
        else
            tag.removeItem(key);
    }
    for (const auto& [name, value] : GainFields(c))
        tag.setItem(Utf8("----:com.apple.iTunes:" + LowerAscii(name)), TagLib::StringList(Utf8(value)));
    if (c.Cover) {
        // MP4 pictures have no kind: the first is the front cover.
        TagLib::MP4::CoverArtList covers;
        // The present pictures are read first because setting the item replaces the whole list;
        // those after the first are thus written back.
        if (tag.contains("covr"))
            covers = tag.item("covr").toCoverArtList();
        // Anything other than "image/png", a missing type included, is marked as JPEG.
        const auto format = c.CoverMime.value_or("") == "image/png" ? TagLib::MP4::CoverArt::PNG
                                                                     : TagLib::MP4::CoverArt::JPEG;
        TagLib::MP4::CoverArt art(format, TagLib::ByteVector(c.Cover->data(), static_cast<unsigned>(c.Cover->size())));
        if (covers.isEmpty())
            covers.append(art);
        else
            covers[0] = art;
        tag.setItem("covr", TagLib::MP4::Item(covers));
    }
}

// ---- Kinds of file ---------------------------------------------------------

std::string LowerExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot in a folder's name is no extension: "/a.b/song" gives "", while "/a.b/Song.MP3" gives
    // "mp3".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    for (char& ch : ext)
        ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    return ext;
}

TagLib::ID3v2::Version VersionOf(const TagLib::ID3v2::Tag* tag)
{
    // A tag of version 2.4 keeps its version; no tag or an older one is written as 2.3.
    return tag && tag->header()->majorVersion() == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
}

bool SaveMpeg(TagLib::IOStream& s, const TTagChanges& c)
{
    // The last argument turns off reading the audio properties, which a tag write does not use.
    TagLib::MPEG::File f(&s, TagLib::ID3v2::FrameFactory::instance(), false);
    // A file without one MPEG audio frame is no song (TagLib would give it
    // a tag all the same).
    if (!f.isValid() || f.firstFrameOffset() < 0)
        return false;
    const bool v1 = f.hasID3v1Tag();
    // Must come before ID3v2Tag(true), which creates a missing tag; afterwards a new tag could not
    // be told from one the file had.
    const TagLib::ID3v2::Version version = VersionOf(f.hasID3v2Tag() ? f.ID3v2Tag() : nullptr);
    SetID3Fields(*f.ID3v2Tag(true), c);
    // An ID3v1 tag that exists is kept in step with the common fields, but a file without one does
    // not gain it.
    if (v1)
        SetCommonFields(*f.ID3v1Tag(), c);
    const int tags = TagLib::MPEG::File::ID3v2 | (v1 ? TagLib::MPEG::File::ID3v1 : 0);
    // StripNone leaves tags of other kinds in the file, and DoNotDuplicate keeps TagLib from
    // copying fields from one tag into the other.
    return f.save(tags, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate);
}

bool SaveWav(TagLib::IOStream& s, const TTagChanges& c)
{
    TagLib::RIFF::WAV::File f(&s, false);
    if (!f.isValid())
        return false;
    if (f.hasID3v2Tag()) {
        const TagLib::ID3v2::Version version = VersionOf(f.ID3v2Tag());
        SetID3Fields(*f.ID3v2Tag(), c);
        const auto tags = f.hasInfoTag() ? TagLib::RIFF::WAV::File::AllTags : TagLib::RIFF::WAV::File::ID3v2;
        return f.save(tags, TagLib::File::StripNone, version);
    }
    // Without an ID3v2 tag none is created: the INFO chunk takes the fields that SetCommonFields
    // handles.
    SetCommonFields(*f.InfoTag(), c);
    return f.save(TagLib::RIFF::WAV::File::Info, TagLib::File::StripNone);
}

bool SaveAiff(TagLib::IOStream& s, const TTagChanges& c)
{
    TagLib::RIFF::AIFF::File f(&s, false);
    if (!f.isValid())
        return false;
    // tag() is there even when the file holds no ID3v2 tag, so hasID3v2Tag decides whether there
    // is a version to keep.
    const TagLib::ID3v2::Version version = VersionOf(f.hasID3v2Tag() ? f.tag() : nullptr);
    SetID3Fields(*f.tag(), c);
    return f.save(version);
}

// Picks the format by the lower-case extension, not by content. An unknown extension, a file
// TagLib does not recognise and a failed save all give false, which PlanTagWrite turns into one
// error.
bool SaveKind(const std::string& ext, TagLib::IOStream& s, const TTagChanges& c)
{
    if (ext == "mp3" || ext == "mp2" || ext == "mpga")
        return SaveMpeg(s, c);
    if (ext == "flac") {
        TagLib::FLAC::File f(&s, TagLib::ID3v2::FrameFactory::instance(), false);
        if (!f.isValid())
            return false;
        // The file is passed along so that a cover goes into its picture blocks.
        SetXiphFields(*f.xiphComment(true), c, &f);
        return f.save();
    }
    if (ext == "ogg" || ext == "oga" || ext == "opus") {
        std::unique_ptr<TagLib::Ogg::File> f;
        if (ext == "opus")
            f = std::make_unique<TagLib::Ogg::Opus::File>(&s, false);
        else
            f = std::make_unique<TagLib::Ogg::Vorbis::File>(&s, false);
        // The base class offers a plain tag, while the extra fields need the Xiph comment; the
        // cast gives null when there is none.
        auto* x = dynamic_cast<TagLib::Ogg::XiphComment*>(f->tag());
        if (!f->isValid() || !x)
            return false;
        SetXiphFields(*x, c, nullptr);
        return f->save();
    }
    if (ext == "m4a" || ext == "mp4" || ext == "m4b" || ext == "aac" || ext == "alac") {
        TagLib::MP4::File f(&s, false);
        if (!f.isValid() || !f.tag())
            return false;
        SetMp4Fields(*f.tag(), c);
        return f.save();
    }
    if (ext == "wv") {
        TagLib::WavPack::File f(&s, false);
        if (!f.isValid())
            return false;
        // true creates the APE tag when the file has none yet.
        SetApeFields(*f.APETag(true), c);
        return f.save();
    }
    if (ext == "wav")
        return SaveWav(s, c);
    if (ext == "aif" || ext == "aiff" || ext == "aifc")
        return SaveAiff(s, c);
    return false;
}

// Marked as not returning, so the code after a call can rely on the check having passed.
[[noreturn]] void CannotWrite() { throw TFileError(Tr("Common", CannotWriteTagsText), EINVAL); }

} // namespace

TTagWritePlan PlanTagWrite(const std::string& path, const TTagChanges& changes)
{
    // A read-only file or file system is said now, before anything is
    // worked out (access asks the file system, which knows read-only mounts
    // also for root).
    if (::access(path.c_str(), W_OK) != 0)
        TFileError::Raise(errno);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        TFileError::Raise(errno);
    // Closes the file on every way out, exceptions included. It is declared before the stream and
    // so destroyed after it, which keeps the descriptor open for as long as the stream exists.
    struct FdCloser {
        int Fd;
        ~FdCloser() { ::close(Fd); }
    } closer{fd};
    struct stat st;
    // Asks the open descriptor, not the path, so size and time belong to the very file that is
    // read below.
    if (::fstat(fd, &st) != 0)
        TFileError::Raise(errno);
    if (!S_ISREG(st.st_mode))
        CannotWrite();
    TTagWritePlan plan;
    plan.Path = path;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The write later
    // hands this state over as the one it expects.
    plan.Before = {static_cast<int64_t>(st.st_size), int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
    TPlanStream stream(path, fd, st.st_size);
    // TagLib does its whole save here, but on the stream, so the file on disk is unchanged.
    if (!SaveKind(LowerExtension(path), stream, changes))
        CannotWrite();
    plan.Forward = stream.Edit();
    // The way back needs the original bytes that the forward edit drops. They are read now, while
    // the file still has them.
    plan.Backward = InverseEdit(plan.Forward, st.st_size, [fd](int64_t at, int64_t n) {
        std::string out(static_cast<size_t>(n), '\0');
        // A read may give fewer bytes than asked for, so it goes on from where it got to; an early
        // end of the file counts as an input error.
        for (int64_t done = 0; done < n;) {
            const ssize_t got = ::pread(fd, out.data() + done, static_cast<size_t>(n - done), at + done);
            if (got <= 0)
                TFileError::Raise(got < 0 ? errno : EIO);
            done += got;
        }
        return out;
    });
    return plan;
}

TFileState ApplyTagWrite(const TTagWritePlan& plan, const std::string& journalFolder)
{
    return ApplyFileEdit(plan.Path, plan.Forward, journalFolder, &plan.Before);
}

TFileState WriteRating(const std::string& path, int rating, const std::string& journalFolder)
{
    TTagChanges c;
    // 7 becomes 5 and -1 becomes 0, which takes the rating away. The other fields stay without a
    // value, so the file keeps them.
    c.Rating = std::clamp(rating, 0, 5);
    return ApplyTagWrite(PlanTagWrite(path, c), journalFolder);
}

TFileState WriteGains(const std::string& path, double trackDb, double albumDb, const std::string& journalFolder)
{
    TTagChanges c;
    c.GainTrack = trackDb;
    c.GainAlbum = albumDb;
    return ApplyTagWrite(PlanTagWrite(path, c), journalFolder);
}

int PopmByteOfRating(int rating) noexcept
{
    static constexpr int Bytes[6] = {0, 1, 64, 128, 196, 255};
    // The clamp keeps the index within the table for any argument.
    return Bytes[std::clamp(rating, 0, 5)];
}

int RatingOfPopmByte(int popm) noexcept
{
    if (popm <= 0)
        return 0;
    // The limits lie between the bytes that PopmByteOfRating writes, so each of its values reads
    // back as the same rating: 64 gives 2, 196 gives 4. Bytes in between go to the band they fall
    // in, 31 to 1 and 32 to 2.
    return popm < 32 ? 1 : popm < 96 ? 2 : popm < 160 ? 3 : popm < 224 ? 4 : 5;
}

} // namespace zarlo

namespace zarlo {

std::optional<TFileState> WriteGainsWherePossible(const std::string& path, double trackDb, double albumDb,
                                                  const std::string& journalFolder)
{
    // File errors alone become an empty result; other exceptions, such as running out of memory,
    // still reach the caller.
    try {
        return WriteGains(path, trackDb, albumDb, journalFolder);
    } catch (const TFileError&) {
        return std::nullopt;
    }
}

} // namespace zarlo
