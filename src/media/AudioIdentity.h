// Who a song file's audio is, whatever its name, its place or its tags: a
// hash of the audio data with every tag cut off, and that data's length in
// bytes. A file that is moved, renamed or only retagged keeps its identity;
// a file with other audio, or the same audio cut shorter, gets another.
// Plain C++; safe on any thread.
//
// The audio data of a file is what lies between its tags and headers:
//   MP3, AAC (ADTS), WavPack and any file of no kind below: after the ID3v2
//     tags at the start, before an APEv2 tag, a Lyrics3 v2 block and an
//     ID3v1 tag at the end;
//   FLAC: after its metadata blocks (and any ID3v2 tag before them), with
//     the end cut as above;
//   Ogg (Vorbis, Opus, FLAC in Ogg): the pages after the header pages, of
//     which only the packet bytes count (a tag editor that repaginates the
//     headers renumbers every page after them);
//   WAV, AIFF: the body of the "data" or "SSND" chunk;
//   MP4 (.m4a): the body of the first "mdat" box.
//
// The hash does not read all of the data: it covers the data's length and
// two windows of 16 KiB, its start and its end (all of it when shorter).
// Two files of the same length in bytes whose audio differs only between
// the windows would share an identity; no encoder makes such files from
// different recordings, and it keeps the identity to the bytes an import
// reads anyway (the tags and headers at both ends), whatever the file's size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zarlo {

struct TAudioIdentity {
    uint64_t Hash = 0;
    int64_t Bytes = 0; // length of the audio data; 0: not known
    bool Known() const noexcept { return Bytes > 0; }
    bool operator==(const TAudioIdentity&) const = default;
};

// Where the audio data of a file lies.
struct TAudioSpan {
    int64_t Offset = 0;
    int64_t Length = 0;
    bool Ogg = false; // count only the packet bytes of its pages
};

class TFileReader;

// The first and the last bytes of an open file, each read once (the whole
// file in one read when it is small): the tags and headers lie there, and
// the windows the identity hashes. Other readers of the same file's ends
// read them here instead of from the file again. Bytes elsewhere are read
// from the file. The file must stay open while this is used.
class TFileBlocks {
public:
    explicit TFileBlocks(const TFileReader& file);
    int64_t Size() const noexcept { return FSize; }
    // As TFileReader::ReadAt: up to n bytes at offset, fewer at the end.
    size_t ReadAt(int64_t offset, void* buf, size_t n) const;
    // The bytes [offset, offset + n) (fewer at the end) when one block
    // holds them all; else none.
    std::string_view Held(int64_t offset, size_t n) const noexcept;

private:
    const TFileReader& FFile;
    int64_t FSize = 0;
    std::unique_ptr<unsigned char[]> FHead, FTail;
    size_t FHeadSize = 0, FTailSize = 0;
    int64_t FTailFrom = 0;
};

// The audio data of an open file, found as described above.
TAudioSpan FindAudioSpan(const TFileReader& file);

// The identity of the named file's audio; an unknown one (Bytes 0) when no
// regular file of that name exists or it holds no audio data. A file that
// cannot be read throws TFileError with the system's text.
TAudioIdentity ReadAudioIdentity(const std::string& path);

// The identity of an open file's audio, as ReadAudioIdentity gives it:
// for an import that has the file open already, or its blocks read.
TAudioIdentity AudioIdentityOf(const TFileReader& file);
TAudioIdentity AudioIdentityOf(const TFileBlocks& blocks);

// A 64-bit hash of bytes, continuing from seed.
uint64_t HashBytes(std::string_view bytes, uint64_t seed = 0) noexcept;

} // namespace zarlo
