#include "library/SongFacts.h"

#include <cmath>
#include <cstring>

namespace zarlo {

namespace {

// The fields of a record, in the order they are written; bit f of a
// record's mask says field f follows.
enum TFact {
    fAlbum, fAlbumArtist, fGenre, fCodec, // shared texts, by number
    fTrack, fDisc, fYear, fBitrate, fSampleRate, fChannels, fBits, fPlayCount, fRating, fSkipCount, // int32
    fLengthMs, fFileSize, fFileMtime, fAdded, fLastPlayed, fStartMs, fEndMs, fAudioBytes, // int64
    fAudioHash, fTagDigest, // uint64, kept as the int64 of the same bits
    fGainTrack, fGainAlbum, // double
    FactCount
};

// The field f of a song, for a song that can be written and one that
// cannot alike.
template <class TS>
auto TextOf(TS& s, int f) -> decltype(&s.Album)
{
    switch (f) {
    case fAlbum: return &s.Album;
    case fAlbumArtist: return &s.AlbumArtist;
    case fGenre: return &s.Genre;
    default: return &s.Codec;
    }
}

template <class TS>
auto Int32Of(TS& s, int f) -> decltype(&s.Track)
{
    decltype(&s.Track) const fields[] = {&s.Track,    &s.Disc, &s.Year,      &s.Bitrate, &s.SampleRate,
                                         &s.Channels, &s.Bits, &s.PlayCount, &s.Rating,  &s.SkipCount};
    return fields[f - fTrack];
}

template <class TS>
auto Int64Of(TS& s, int f) -> decltype(&s.LengthMs)
{
    // The 64-bit hashes are read and written as the signed numbers of the
    // same bits (which the language lets one do through either type).
    using TInt64 = decltype(&s.LengthMs);
    TInt64 const fields[] = {&s.LengthMs, &s.FileSize, &s.FileMtime, &s.Added, &s.LastPlayed,
                             &s.StartMs,  &s.EndMs,    &s.AudioBytes,
                             reinterpret_cast<TInt64>(&s.AudioHash), reinterpret_cast<TInt64>(&s.TagDigest)};
    return fields[f - fLengthMs];
}

template <class TS>
auto DoubleOf(TS& s, int f) -> decltype(&s.GainTrack)
{
    return f == fGainTrack ? &s.GainTrack : &s.GainAlbum;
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
    if (f <= fCodec)
        return !TextOf(s, f)->empty();
    if (f < fLengthMs)
        return *Int32Of(s, f) != 0;
    if (f < fGainTrack)
        return *Int64Of(s, f) != 0;
    return *DoubleOf(s, f) != 0;
}

// The size in bytes of the record at rec.
size_t RecordSize(const char* rec) noexcept
{
    const char* in = rec;
    const uint64_t mask = GetNumber(in);
    for (int f = 0; f < FactCount; ++f) {
        if (!(mask & (uint64_t(1) << f)))
            continue;
        if (f >= fGainTrack)
            GetGain(in);
        else
            GetNumber(in);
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

bool TSongFacts::Read(size_t slot, TSong& song) const
{
    for (int f = 0; f < FactCount; ++f) {
        if (f <= fCodec)
            TextOf(song, f)->clear();
        else if (f < fLengthMs)
            *Int32Of(song, f) = 0;
        else if (f < fGainTrack)
            *Int64Of(song, f) = 0;
        else
            *DoubleOf(song, f) = 0;
    }
    if (!Has(slot))
        return false;
    const char* in = FRecords.data() + (FAt[slot] - 1);
    const uint64_t mask = GetNumber(in);
    for (int f = 0; f < FactCount; ++f) {
        if (!(mask & (uint64_t(1) << f)))
            continue;
        if (f <= fCodec)
            *TextOf(song, f) = *FTexts[GetNumber(in)];
        else if (f < fLengthMs)
            *Int32Of(song, f) = static_cast<int32_t>(Unfolded(GetNumber(in)));
        else if (f < fGainTrack)
            *Int64Of(song, f) = Unfolded(GetNumber(in));
        else
            *DoubleOf(song, f) = GetGain(in);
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
        if (f <= fCodec)
            PutNumber(FRecords, TextNumber(*TextOf(song, f)));
        else if (f < fLengthMs)
            PutNumber(FRecords, Folded(*Int32Of(song, f)));
        else if (f < fGainTrack)
            PutNumber(FRecords, Folded(*Int64Of(song, f)));
        else
            PutGain(FRecords, *DoubleOf(song, f));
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
