// Measuring the loudness of the library's songs in the background: the songs
// that have no gain yet are grouped by album and measured on one thread of
// the lowest priority (media/LoudnessMeter.h); the results wait until the
// user-interface thread takes them in small batches and keeps them as the
// songs' gain_track and gain_album. Plain C++.
//
// A song counts as measured once it has a gain: its tags' ReplayGain values
// (taken as they are, nothing decoded) or its measured ones. A measured gain
// of exactly 0 dB, and a song that cannot be decoded, are kept as
// MeasuredMark (a millionth of a dB, which no one hears), so that a song is
// not measured again. A change of a file's audio makes a new song without a
// gain (the import reads it anew), which is then measured again.
#pragma once

#include "library/Library.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zarlo {

inline constexpr double MeasuredMark = 1e-6; // dB

// True when the song has a gain (is measured, or needs no measuring).
inline bool HasGain(const TSong& s) noexcept { return s.GainTrack != 0 || s.GainAlbum != 0; }

// What an album is for its gain: the album artist (the author where there is
// none) and the album text; a song without an album text is an album with
// the others of its file's folder.
std::string AlbumKeyOf(const TSong& facts, const std::string& path);

struct TLoudnessSong {
    TSongId Id = NoSongId;
    std::string Path; // the file to read, resolved
};
using TLoudnessAlbum = std::vector<TLoudnessSong>;

// The albums of the library that hold a song without a gain, each with all
// its songs (so that its album gain is one value for them all), in library
// order; resolve turns a stored path into the file to read. Songs of a file
// that holds several (a CUE sheet's tracks) take the file's loudness.
std::vector<TLoudnessAlbum> AlbumsToMeasure(const TLibrary& library,
                                            const std::function<std::string(const std::string&)>& resolve);

// The ReplayGain values of a file's own tags (track and album gain in dB),
// read with TagLib; none where the file has no track gain.
struct TTagGains {
    double TrackDb = 0, AlbumDb = 0;
};
std::optional<TTagGains> ReadGainTags(const std::string& path);

struct TLoudnessResult {
    TSongId Id = NoSongId;
    std::string Path;
    double GainTrack = MeasuredMark, GainAlbum = MeasuredMark; // dB, never 0
    // Measured here (false: taken from its tags, or it could not be decoded).
    bool Measured = false;
};

// The gains of an album measured (or read from the tags of songs that have
// them), one result per song in the album's order; a gain of 0 becomes
// MeasuredMark.
std::vector<TLoudnessResult> MeasureAlbumGains(const TLoudnessAlbum& album);

// The background measuring: one thread, started with the first album given,
// at the lowest priority the system has (SCHED_IDLE, nice 19).
class TLoudnessScanner {
public:
    TLoudnessScanner() = default;
    ~TLoudnessScanner();
    TLoudnessScanner(const TLoudnessScanner&) = delete;
    TLoudnessScanner& operator=(const TLoudnessScanner&) = delete;

    // Albums to measure, after those given before (an album already waiting
    // or being measured is not taken twice: by its first song's identity).
    void Give(std::vector<TLoudnessAlbum> albums);
    // Held: no new album starts (the one being measured ends) until let go;
    // while something else runs (an import).
    void SetHeld(bool held);
    // Forgets the albums waiting and the results not taken (a new library);
    // the album being measured ends and its results are dropped.
    void Clear();
    // Up to max results, oldest first.
    std::vector<TLoudnessResult> Take(size_t max);
    // Songs given and not yet taken as results.
    size_t Remaining() const;

private:
    void Run();
    void Start();

    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TLoudnessAlbum> FWaiting;
    std::vector<TLoudnessResult> FResults;
    std::unordered_set<TSongId> FBusyFirsts; // first songs of albums waiting, measured or not taken
    size_t FSongsMeasuring = 0;       // of the album being measured
    std::uint64_t FGeneration = 0;    // a Clear drops what was measured before it
    bool FHeld = false;
    bool FStop = false;
    std::thread FThread;
};

} // namespace zarlo
