#include "media/LoudnessMeter.h"

#include "decoder/sources/Source.h"

#include <ebur128.h>

#include <algorithm>
#include <memory>

namespace zarlo {

namespace {

struct TStateDeleter {
    void operator()(ebur128_state* st) const noexcept { ebur128_destroy(&st); }
};
using TState = std::unique_ptr<ebur128_state, TStateDeleter>;

// Decodes a song through the source the module would open it with, feeding
// every block to a new meter state; null when it cannot be decoded or its
// format changes midway.
TState MeasureInto(const std::string& path)
{
    const elamp::TSourceKind& kind = elamp::SourceKindFor(path);
    std::unique_ptr<elamp::TSource> source = kind.Make ? kind.Make() : nullptr;
    if (!source || !source->OpenFile(path, 0))
        return nullptr;
    const elamp::TSampleFormat format = source->Format();
    TState st;
    // A stream whose format cannot be read (a file that only looked like a
    // song) has no frames to measure.
    const size_t frameBytes = format.FrameBytes();
    if (format.Rate > 0 && format.Channels > 0 && frameBytes > 0)
        st.reset(ebur128_init(static_cast<unsigned>(format.Channels), static_cast<unsigned long>(format.Rate),
                              EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    // 64 KiB blocks, whole frames.
    std::vector<unsigned char> block(frameBytes > 0 ? 65536 - 65536 % frameBytes : 0);
    bool ok = st != nullptr;
    while (ok) {
        size_t done = 0;
        const elamp::TReadResult r = source->Read(block.data(), block.size(), done);
        // Lossless streams of more than 16 bits come as floating point.
        if (done > 0 && format.Float)
            ok = ebur128_add_frames_float(st.get(), reinterpret_cast<const float*>(block.data()), done / frameBytes) ==
                 EBUR128_SUCCESS;
        else if (done > 0)
            ok = ebur128_add_frames_short(st.get(), reinterpret_cast<const short*>(block.data()), done / frameBytes) ==
                 EBUR128_SUCCESS;
        if (r == elamp::TReadResult::End)
            break;
        if (r != elamp::TReadResult::Samples)
            ok = false;
    }
    source->Close();
    return ok ? std::move(st) : nullptr;
}

std::optional<TLoudness> LoudnessOf(ebur128_state** states, size_t count)
{
    TLoudness l;
    if (ebur128_loudness_global_multiple(states, count, &l.IntegratedLufs) != EBUR128_SUCCESS)
        return std::nullopt;
    double peak = 0;
    for (size_t i = 0; i < count; ++i)
        for (unsigned c = 0; c < states[i]->channels; ++c)
            if (double p = 0; ebur128_true_peak(states[i], c, &p) == EBUR128_SUCCESS)
                peak = std::max(peak, p);
    l.TruePeak = peak;
    return l;
}

} // namespace

TAlbumLoudness MeasureAlbum(const std::vector<std::string>& paths)
{
    TAlbumLoudness out;
    std::vector<TState> kept;
    std::vector<ebur128_state*> measured;
    for (const std::string& path : paths) {
        TState st = MeasureInto(path);
        if (!st) {
            out.Songs.emplace_back();
            continue;
        }
        ebur128_state* raw = st.get();
        out.Songs.push_back(LoudnessOf(&raw, 1));
        measured.push_back(raw);
        kept.push_back(std::move(st));
    }
    if (!measured.empty())
        out.Album = LoudnessOf(measured.data(), measured.size());
    return out;
}

std::optional<TLoudness> MeasureSong(const std::string& path) { return MeasureAlbum({path}).Songs.front(); }

} // namespace zarlo
