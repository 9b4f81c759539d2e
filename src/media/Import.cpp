#include "media/Import.h"
#include "media/LibraryCheck.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextTable.h"
#include "common/Translate.h"
#include "library/DiskChanges.h"
#include "media/AudioIdentity.h"
#include "media/ID3v2Tag.h"
#include "media/RatingTags.h"
#include "media/FrameSearch.h"
#include "media/MpegAnalysis.h"
#include "media/OtherSongFile.h"
#include "media/SongKind.h"
#include "media/TagText.h"

#include <cerrno>
#include <ctime>
#include <optional>

#include <sys/stat.h>

namespace zarlo {

namespace {

// The whole number of a text of digits ("1999"), 0 when it is none.
int NumberOfDigits(const std::string& text)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(text);
}

// The tags of an MP3 file: for each field the ID3v2 tag's text where it
// holds one, else the ID3v1 tag's (an ID3v1-only file, and the ID3v1-only
// reading, give exactly the ID3v1 fields). The title falls back to the
// file's name; a genre that no tag names stays empty here.
void TakeMpegTags(TSong& song, const TID3v1Tag& id3v1, const std::optional<TID3v2Fields>& v2,
                  const std::string& charset)
{
    const TID3v2Fields none;
    const TID3v2Fields& rich = v2 ? *v2 : none;
    const auto pick = [&](const std::string& richText, const std::string& v1Text) {
        return !richText.empty() ? richText : TagTextToUtf8(v1Text, charset);
    };
    song.Title = pick(rich.Title, id3v1.Title());
    if (song.Title.empty())
        song.Title = StripExtension(ExtractFileName(song.Path));
    song.Author = pick(rich.Author, id3v1.Artist());
    song.Album = pick(rich.Album, id3v1.Album());
    song.Genre = !rich.Genre.empty() ? rich.Genre : id3v1.Valid() ? id3v1.Genre() : std::string();
    song.AlbumArtist = rich.AlbumArtist;
    song.Track = rich.Track != 0 ? rich.Track : id3v1.Track();
    song.Disc = rich.Disc;
    song.Year = rich.Year != 0 ? rich.Year : NumberOfDigits(id3v1.Year());
}

// The tags and stream facts of a song of another kind.
void TakeOtherFacts(TSong& song, const TOtherSongFacts& other)
{
    song.Title = other.Title.empty() ? StripExtension(ExtractFileName(song.Path)) : other.Title;
    song.Author = other.Author;
    song.Album = other.Album;
    song.Genre = other.Genre;
    song.AlbumArtist = other.AlbumArtist;
    song.Track = other.Track;
    song.Disc = other.Disc;
    song.Year = other.Year;
    song.LengthMs = other.LengthMs;
    song.Codec = other.Codec;
    song.Bitrate = other.Bitrate;
    song.SampleRate = other.SampleRate;
    song.Channels = other.Channels;
    song.Bits = other.Bits;
}

// The stream facts the analysis of an MP3 file found.
void TakeMpegStream(TSong& song, const TMPEGData& data)
{
    if (!IsValidMPEGData(data))
        return;
    static const char* const versions[4] = {"", "1", "2", "2.5"};
    song.Codec = std::string("MPEG-") + versions[data.MPEGVersion & 3] + " Layer " + std::to_string(data.Layer);
    song.LengthMs = data.LengthMs;
    song.Bitrate = data.BitRate;
    song.SampleRate = data.SamplingRate;
    song.Channels = data.Mode == 3 ? 1 : 2;
}

// The folders of a new song (see FillEntryFromFile).
void PlaceSong(TSong& song, const TFolderPath& folderPath, const TTagOptions& tags)
{
    const std::string genre = song.Genre.empty() ? std::string("Other") : song.Genre;
    const int level = folderPath.Level;
    for (int i = 1; i < 3; ++i)
        if (level > i)
            song.Folder[i] = folderPath.Caption[i];
    song.Folder[0] = level >= 1 ? folderPath.Caption[0] : genre;
    if (level == 0 && tags.Arrange) {
        const std::string& artist = song.AlbumArtist.empty() ? song.Author : song.AlbumArtist;
        std::string folders[3] = {genre, TrimBlanks(artist, 2), TrimBlanks(song.Album, 2)};
        CloseFolderGaps(folders);
        for (int i = 0; i < 3; ++i)
            song.Folder[i] = std::move(folders[i]);
    }
}

// The facts that find a song again when its file moves (see ReadFileFacts),
// its tags read, from the file the import has open: no second open, and the
// identity hashes the bytes of blocks the import reads anyway.
void TakeFileFacts(TSong& song, const TFileReader& file, const TFileBlocks& blocks)
{
    const TAudioIdentity id = AudioIdentityOf(blocks);
    song.FileSize = file.Size();
    song.FileMtime = file.ModificationTime();
    song.AudioHash = id.Hash;
    song.AudioBytes = id.Bytes;
    song.TagDigest = TagDigestOf(song.Title, song.Author);
}

// The MPEG analysis reading the file's ends from blocks read once.
class TBlocksSource final : public TMPEGSource {
public:
    explicit TBlocksSource(const TFileBlocks& blocks) : FBlocks(blocks) {}
    int64_t Size() const override { return FBlocks.Size(); }
    size_t ReadAt(int64_t offset, void* buf, size_t n) const override { return FBlocks.ReadAt(offset, buf, n); }

private:
    const TFileBlocks& FBlocks;
};

// AnalyzeMPEGFile on the file's blocks: a read that fails gives its error
// number, as there.
int AnalyzeBlocks(TMPEGData& data, const TFileBlocks& blocks)
{
    try {
        return AnalyzeMPEGSource(data, TBlocksSource(blocks));
    } catch (const TFileError& e) {
        ResetMPEGData(data);
        return e.ErrorCode() > 0 ? e.ErrorCode() : EIO;
    }
}

// The ID3v1 tag in the blocks' last 128 bytes; read from the file where
// they do not hold them (it shrank since it was opened: the read throws).
void ReadID3v1(TID3v1Tag& id3v1, const TFileReader& file, const TFileBlocks& blocks)
{
    constexpr size_t n = 128;
    const int64_t size = blocks.Size();
    const std::string_view tail = size >= int64_t{n} ? blocks.Held(size - int64_t{n}, n) : blocks.Held(0, n);
    if (tail.size() != std::min<size_t>(n, static_cast<size_t>(size)))
        return id3v1.Read(file);
    id3v1.Read(file.FileName(), reinterpret_cast<const unsigned char*>(tail.data()), tail.size());
}

// The ID3v2 tag at the start, from the blocks where they hold all of it.
std::optional<TID3v2Fields> ReadID3v2(const TFileReader& file, const TFileBlocks& blocks)
{
    const std::string_view head = blocks.Held(0, 10);
    size_t size = ID3v2TagSize(reinterpret_cast<const unsigned char*>(head.data()), head.size());
    if (size == 0)
        return std::nullopt;
    size = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), blocks.Size()));
    const std::string_view tag = blocks.Held(0, size);
    return tag.size() == size ? ParseID3v2Fields(tag) : ReadID3v2Fields(file);
}

// An MP3 file (or any file that is no other kind of song): its tags and
// its stream analysed, the file opened once for all of it (and for the
// file facts when facts is set). Returns the
// analysis' result (AnalyzeMPEGFile); throws TFileError for a file that
// exists but cannot be read.
int ReadMpegSong(TSong& song, TMPEGData& data, TID3v1Tag& id3v1, const TTagOptions& tags, bool facts)
{
    TFileReader file;
    const int opened = file.Open(song.Path);
    if (opened > 0)
        TFileError::Raise(opened);
    if (opened < 0) {
        id3v1.Read(song.Path); // no file: no tag
        TakeMpegTags(song, id3v1, std::nullopt, tags.Charset);
        ResetMPEGData(data);
        return -1;
    }
    if (!facts) {
        id3v1.Read(file);
        std::optional<TID3v2Fields> v2;
        if (tags.ReadID3v2)
            v2 = ReadID3v2Fields(file);
        TakeMpegTags(song, id3v1, v2, tags.Charset);
        const int result = AnalyzeMPEGFile(data, file);
        song.FileSize = file.Size();
        song.FileMtime = file.ModificationTime();
        return result;
    }
    // The tags, the analysis and the identity read the file's ends once.
    const TFileBlocks blocks(file);
    ReadID3v1(id3v1, file, blocks);
    TakeMpegTags(song, id3v1, tags.ReadID3v2 ? ReadID3v2(file, blocks) : std::nullopt, tags.Charset);
    const int result = AnalyzeBlocks(data, blocks);
    TakeFileFacts(song, file, blocks);
    return result;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Why the module cannot play the file (see TFileSong::Refused): other
// holds its facts as a song of another kind, stream whether the MPEG audio
// analysis found a stream.
std::string RefusalReason(const std::string& path, const std::optional<TOtherSongFacts>& other, bool stream)
{
    if (HasMp3Name(path))
        return {};
    if (other && other->Video)
        return Tr("Import", "a video");
    // A kind the module plays, with a stream: the common case, decided
    // without opening the file again. TagLib may also take bytes of another
    // kind for a file of the kind its name says, with no sample rate.
    if (other && !other->Kind.Codec.empty() && other->Kind.SampleRate > 0)
        return {};
    if (!IsRegularFile(path))
        return {};
    if (IsPlaylistFile(path))
        return Tr("Import", "a playlist, not a song");
    if (other || !stream)
        return Tr("Import", "not a kind of sound file Zarlo plays");
    return {};
}

// The song of one file read with the ID3v1 reader given (see SongFromFile),
// with its file facts when facts is set.
TFileSong ReadSong(TID3v1Tag& id3v1, const std::string& path, const TFolderPath& folderPath, const TTagOptions& tags,
                   bool facts)
{
    TFileSong out;
    TSong& song = out.Song;
    song.Path = path;
    song.Mark = MarkNotSelected;
    // A song of another kind: its own tags and its stream's exact length.
    const std::optional<TOtherSongFacts> other = ReadOtherSongFacts(path);
    TMPEGData data;
    int result = 0;
    if (other) {
        TakeOtherFacts(song, *other);
        TFileReader file;
        if (file.Open(path) == 0) {
            song.FileSize = file.Size();
            song.FileMtime = file.ModificationTime();
            if (facts)
                TakeFileFacts(song, file, TFileBlocks(file));
        }
    } else {
        result = ReadMpegSong(song, data, id3v1, tags, facts);
    }
    if (result > 0) // the file became unreadable after its tag was read
        TFileError::Raise(result);
    song.Rating = ReadRatingTag(path);
    const int seconds = other ? static_cast<int>(other->LengthMs / 1000) : data.Duration;
    song.Info = result == 0 ? FormatDurationColon(seconds) : std::string();
    out.Stream = result == 0 && (other || data.FileLength > 0);
    out.Refused = RefusalReason(path, other, out.Stream);
    if (!other && result == 0)
        TakeMpegStream(song, data);
    if (song.FileSize > 0 || out.Stream)
        song.Added = static_cast<int64_t>(std::time(nullptr));
    PlaceSong(song, folderPath, tags);
    return out;
}

} // namespace

TFileSong SongFromFile(const std::string& path, const TFolderPath& folderPath, const TTagOptions& tags)
{
    // One reader a thread: it holds no song between calls.
    thread_local TID3v1Tag id3v1;
    // The file facts find the song again when its file moves.
    return ReadSong(id3v1, path, folderPath, tags, tags.FileFacts);
}

void ShowSongOnPage(TEntryPage& page, const TSong& song)
{
    page.Field[efFilePath] = song.Path;
    page.Field[efTitle] = song.Title;
    page.Field[efAuthor] = song.Author;
    page.Field[efAdd] = song.Info;
    for (int i = 0; i < 3; ++i)
        page.Field[efFolder1 + i] = song.Folder[i];
}

bool FillEntryFromFile(TEntryPage& page, TID3v1Tag& mp3, const std::string& path, const TFolderPath& folderPath,
                       const TTagOptions& tags)
{
    page.Field[efFolder1].clear();
    page.Field[efFolder2].clear();
    page.Field[efFolder3].clear();
    page.Field[efFilePath] = path;
    TFileSong read = ReadSong(mp3, path, folderPath, tags, false);
    TSong& song = read.Song;
    page.Field[efTitle] = std::move(song.Title);
    page.Field[efAuthor] = std::move(song.Author);
    page.Field[efAdd] = std::move(song.Info);
    for (int i = 0; i < 3; ++i)
        page.Field[efFolder1 + i] = std::move(song.Folder[i]);
    return read.Stream;
}

std::string ImportFailureText(const std::string& path, const std::string& systemText)
{
    return FillIn(Tr("Import", "The file \"%1\" could not be read: %2"), {path, systemText});
}

std::string NoStreamMessage(const TImportResult& result)
{
    const size_t n = result.WithoutStream;
    if (n == 0)
        return {};
    std::string text =
        n == 1 ? Tr("Import", "1 file has no MPEG audio stream and was added without its play time:")
               : FillIn(Tr("Import", "%1 files have no MPEG audio stream and were added without their play time:"),
                        {std::to_string(n)});
    for (const std::string& name : result.FirstWithoutStream)
        text += "\n" + name;
    if (n > result.FirstWithoutStream.size())
        text += "\n" + FillIn(Tr("Import", "and %1 more."), {std::to_string(n - result.FirstWithoutStream.size())});
    return text;
}

TImportResult ImportFiles(TEntryPage& page, TLibrary& library, const std::vector<std::string>& paths,
                          const TFolderPath& folderPath, const TImportProgress& progress, const TTagOptions& tags,
                          TTableChange* change)
{
    TImportResult result;
    page.Mode = emAdd;
    // Room for every new row at once: the row list grows by the new rows
    // only, instead of doubling.
    library.Reserve(library.Count() + static_cast<int>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i) {
        TFileSong read;
        try {
            read = SongFromFile(paths[i], folderPath, tags);
        } catch (const TFileError& e) {
            // Among many files the user needs to know which one failed.
            throw TFileError(ImportFailureText(paths[i], e.what()), e.ErrorCode());
        }
        if (!read.Stream && result.WithoutStream++ < TImportResult::NamesKept)
            result.FirstWithoutStream.push_back(paths[i]);
        CommitNewSong(read.Song, library, change);
        ShowSongOnPage(page, read.Song);
        if (progress)
            progress(i + 1, paths.size());
    }
    return result;
}

} // namespace zarlo
