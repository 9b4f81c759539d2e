#include "library/SongFacts.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace zarlo {

namespace {

// The fields of a record, in the order they are written; bit f of a
// record's mask says field f follows. What the listening views sort by
// comes first and the shared texts next, so that a pass over many songs
// that wants only those stops early in each record.
enum TFact {
    fAdded, fPlayCount, fLastPlayed, fRating, fSkipCount, // listening
    fAlbum, fAlbumArtist, fGenre, fCodec, // shared texts, by number
    fTrack, fDisc, fYear, fBitrate, fSampleRate, fChannels, fBits, // int32
    fLengthMs, fFileSize, fFileMtime, fStartMs, fEndMs, fAudioBytes, // int64
    fAudioHash, fTagDigest, // 64-bit hashes, their 8 bytes as they are
    fGainTrack, fGainAlbum, // double
    FactCount
};
constexpr int LastListeningFact = fSkipCount;
constexpr int LastTextFact = fCodec;

// Calls fn with field f of a song, for a song that can be written and one
// that cannot alike; the field's type tells how it is kept.
template <class TS, class TFn>
void WithField(TS& s, int f, TFn&& fn)
{
    switch (f) {
    case fAdded: fn(s.Added); break;
    case fPlayCount: fn(s.PlayCount); break;
    case fLastPlayed: fn(s.LastPlayed); break;
    case fRating: fn(s.Rating); break;
    case fSkipCount: fn(s.SkipCount); break;
    case fAlbum: fn(s.Album); break;
    case fAlbumArtist: fn(s.AlbumArtist); break;
    case fGenre: fn(s.Genre); break;
    case fCodec: fn(s.Codec); break;
    case fTrack: fn(s.Track); break;
    case fDisc: fn(s.Disc); break;
    case fYear: fn(s.Year); break;
    case fBitrate: fn(s.Bitrate); break;
    case fSampleRate: fn(s.SampleRate); break;
    case fChannels: fn(s.Channels); break;
    case fBits: fn(s.Bits); break;
    case fLengthMs: fn(s.LengthMs); break;
    case fFileSize: fn(s.FileSize); break;
    case fFileMtime: fn(s.FileMtime); break;
    case fStartMs: fn(s.StartMs); break;
    case fEndMs: fn(s.EndMs); break;
    case fAudioBytes: fn(s.AudioBytes); break;
    case fAudioHash: fn(s.AudioHash); break;
    case fTagDigest: fn(s.TagDigest); break;
    case fGainTrack: fn(s.GainTrack); break;
    default: fn(s.GainAlbum); break;
    }
}

enum class TKind : uint8_t { Number, Text, Hash, Gain };
constexpr TKind KindOf(int f) noexcept
{
    return f >= fGainTrack                         ? TKind::Gain
           : f >= fAudioHash                       ? TKind::Hash
           : f >= fAlbum && f <= LastTextFact      ? TKind::Text
                                                   : TKind::Number;
}

// Numbers are written 7 bits a byte, low bits first, the top bit set on
// every byte but the last; signed ones folded so that small negative
// numbers stay short too.
void PutNumber(std::string& out, uint64_t v)
{
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}
uint64_t GetNumber(const char*& in) noexcept
{
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = static_cast<unsigned char>(*in++);
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
    }
}
uint64_t Folded(int64_t v) noexcept { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t Unfolded(uint64_t v) noexcept { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// A loudness in dB mostly has two decimals: it is written as hundredths
// when that gives exactly the same number back, else as its 8 bytes.
void PutGain(std::string& out, double v)
{
    const double hundredths = std::nearbyint(v * 100);
    if (std::fabs(hundredths) < 1e15 && static_cast<double>(static_cast<int64_t>(hundredths)) / 100 == v) {
        PutNumber(out, Folded(static_cast<int64_t>(hundredths)) << 1);
        return;
    }
    PutNumber(out, 1);
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    out.append(bytes, sizeof v);
}
double GetGain(const char*& in) noexcept
{
    const uint64_t tag = GetNumber(in);
    if (!(tag & 1))
        return static_cast<double>(Unfolded(tag >> 1)) / 100;
    double v;
    std::memcpy(&v, in, sizeof v);
    in += sizeof v;
    return v;
}

bool IsSet(const TSong& s, int f)
{
    bool set = false;
    WithField(s, f, [&](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
            set = !v.empty();
        else
            set = v != 0;
    });
    return set;
}

// a - b as 64-bit numbers that wrap around (so that it gives b back from
// a and the difference, whatever the two are): the audio's length is kept
// as what the rest of its file takes, a few kilobytes mostly.
int64_t Difference(int64_t a, int64_t b) noexcept
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// A hash is kept as its 8 bytes: it takes every bit, so as a number of 7
// bits a byte it would take 10.
void PutHash(std::string& out, uint64_t v)
{
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    out.append(bytes, sizeof v);
}
uint64_t GetHash(const char*& in) noexcept
{
    uint64_t v;
    std::memcpy(&v, in, sizeof v);
    in += sizeof v;
    return v;
}

// Skips one field of kind k at in.
void SkipField(const char*& in, TKind k) noexcept
{
    if (k == TKind::Gain)
        GetGain(in);
    else if (k == TKind::Hash)
        in += sizeof(uint64_t);
    else
        GetNumber(in);
}

// The size in bytes of the record at rec.
size_t RecordSize(const char* rec) noexcept
{
    const char* in = rec;
    const uint64_t mask = GetNumber(in);
    for (int f = 0; f < FactCount; ++f) {
        if (!(mask & (uint64_t(1) << f)))
            continue;
        SkipField(in, KindOf(f));
    }
    return static_cast<size_t>(in - rec);
}

} // namespace

TSongFacts::TSongFacts(const TSongFacts& other) :
    FAt(other.FAt),
    FRecords(other.FRecords),
    FLeftBehind(other.FLeftBehind)
{
    // The copy's map views the copy's own texts.
    FTexts.reserve(other.FTexts.size());
    FTextNumbers.reserve(other.FTexts.size());
    for (const auto& t : other.FTexts) {
        FTexts.push_back(std::make_unique<const std::string>(*t));
        FTextNumbers.emplace(*FTexts.back(), static_cast<uint32_t>(FTexts.size() - 1));
    }
}

TSongFacts& TSongFacts::operator=(const TSongFacts& other)
{
    if (this != &other)
        *this = TSongFacts(other);
    return *this;
}

uint32_t TSongFacts::TextNumber(const std::string& text)
{
    const auto it = FTextNumbers.find(text);
    if (it != FTextNumbers.end())
        return it->second;
    const uint32_t n = static_cast<uint32_t>(FTexts.size());
    FTexts.push_back(std::make_unique<const std::string>(text));
    FTextNumbers.emplace(*FTexts.back(), n);
    return n;
}

bool TSongFacts::Read(size_t slot, TSong& song) const { return ReadUpTo(slot, song, FactCount - 1); }
bool TSongFacts::ReadTexts(size_t slot, TSong& song) const { return ReadUpTo(slot, song, LastTextFact); }
bool TSongFacts::ReadListening(size_t slot, TSong& song) const { return ReadUpTo(slot, song, LastListeningFact); }

bool TSongFacts::ReadUpTo(size_t slot, TSong& song, int last) const
{
    for (int f = 0; f <= last; ++f)
        WithField(song, f, [](auto& v) { v = {}; });
    if (!Has(slot))
        return false;
    const char* in = FRecords.data() + (FAt[slot] - 1);
    const uint64_t mask = GetNumber(in);
    for (int f = 0; f <= last; ++f) {
        if (!(mask & (uint64_t(1) << f)))
            continue;
        WithField(song, f, [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                v = *FTexts[GetNumber(in)];
            else if constexpr (std::is_same_v<T, uint64_t>)
                v = GetHash(in);
            else if constexpr (std::is_same_v<T, double>)
                v = GetGain(in);
            else
                v = static_cast<T>(Unfolded(GetNumber(in)));
        });
        if (f == fAudioBytes && (mask & (uint64_t(1) << fFileSize)))
            song.AudioBytes = Difference(song.FileSize, song.AudioBytes);
    }
    return true;
}

void TSongFacts::Set(size_t slot, const TSong& song)
{
    Erase(slot);
    if (song.HasNoFacts())
        return;
    uint64_t mask = 0;
    for (int f = 0; f < FactCount; ++f)
        if (IsSet(song, f))
            mask |= uint64_t(1) << f;
    const size_t at = FRecords.size();
    PutNumber(FRecords, mask);
    for (int f = 0; f < FactCount; ++f) {
        if (!(mask & (uint64_t(1) << f)))
            continue;
        if (f == fAudioBytes && (mask & (uint64_t(1) << fFileSize))) {
            PutNumber(FRecords, Folded(Difference(song.FileSize, song.AudioBytes)));
            continue;
        }
        WithField(song, f, [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                PutNumber(FRecords, TextNumber(v));
            else if constexpr (std::is_same_v<T, uint64_t>)
                PutHash(FRecords, v);
            else if constexpr (std::is_same_v<T, double>)
                PutGain(FRecords, v);
            else
                PutNumber(FRecords, Folded(v));
        });
    }
    if (slot >= FAt.size())
        FAt.resize(slot + 1, 0);
    FAt[slot] = static_cast<uint32_t>(at + 1);
}

void TSongFacts::Erase(size_t slot) noexcept
{
    if (!Has(slot))
        return;
    FLeftBehind += RecordSize(FRecords.data() + (FAt[slot] - 1));
    FAt[slot] = 0;
    CompactIfWasteful();
}

void TSongFacts::CompactIfWasteful()
{
    // Records are written anew at the end when a song's fields change:
    // once more is left behind than is in use, the records in use are
    // copied together.
    if (FLeftBehind < 4096 || FLeftBehind * 2 < FRecords.size())
        return;
    std::string kept;
    kept.reserve(FRecords.size() - FLeftBehind);
    for (uint32_t& at : FAt) {
        if (at == 0)
            continue;
        const char* rec = FRecords.data() + (at - 1);
        at = static_cast<uint32_t>(kept.size() + 1);
        kept.append(rec, RecordSize(rec));
    }
    FRecords.swap(kept);
    FLeftBehind = 0;
}

void TSongFacts::Renumber(const std::vector<int>& to, size_t slotCount)
{
    // The records are copied in their new order into room of their exact
    // size: a store filled record by record has grown its room by halves.
    std::vector<uint32_t> at(slotCount, 0);
    for (size_t i = 0; i < FAt.size() && i < to.size(); ++i)
        if (FAt[i] != 0 && to[i] >= 0 && static_cast<size_t>(to[i]) < slotCount)
            at[static_cast<size_t>(to[i])] = FAt[i];
    size_t live = 0;
    for (uint32_t a : at)
        if (a != 0)
            live += RecordSize(FRecords.data() + (a - 1));
    std::string kept;
    kept.reserve(live);
    for (uint32_t& a : at) {
        if (a == 0)
            continue;
        const char* rec = FRecords.data() + (a - 1);
        a = static_cast<uint32_t>(kept.size() + 1);
        kept.append(rec, RecordSize(rec));
    }
    FRecords.swap(kept);
    FAt.swap(at);
    FLeftBehind = 0;
}

void TSongFacts::Clear() { *this = TSongFacts(); }

size_t TSongFacts::Bytes() const noexcept
{
    size_t n = FAt.capacity() * sizeof(uint32_t) + FRecords.capacity();
    for (const auto& t : FTexts)
        n += sizeof(void*) + sizeof *t + t->capacity();
    return n + FTextNumbers.size() * (sizeof(std::string_view) + sizeof(uint32_t) + 2 * sizeof(void*));
}

} // namespace zarlo
