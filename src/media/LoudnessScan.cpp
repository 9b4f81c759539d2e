/*
 * Groups the library's songs into albums, finds a gain for each song and runs that work on one
 * background thread. AlbumsToMeasure picks the albums, Give queues them, Run passes them one by
 * one to MeasureAlbumGains, and Take hands the results over. MeasureAlbumGains decodes an album
 * only when at least one of its files has no usable track gain tag. The queue, the results and the
 * counters are shared between the threads under FLock, which is released while an album is
 * measured.
 */
#include "media/LoudnessScan.h"

#include "media/LoudnessMeter.h"

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace zarlo {

std::string AlbumKeyOf(const TSong& facts, const std::string& path)
{
    // The \x01 in front keeps folder keys apart from the artist keys below. For "/m/a/x.mp3" the
    // key is \x01 and "/m/a"; a path without a slash gives \x01 alone.
    if (facts.Album.empty()) {
        const size_t slash = path.rfind('/');
        return std::string("\x01") + (slash == std::string::npos ? std::string() : path.substr(0, slash));
    }
    // The separator keeps the two texts apart: without it, "AB" with "C" and "A" with "BC" would
    // be one album.
    const std::string& artist = facts.AlbumArtist.empty() ? facts.Author : facts.AlbumArtist;
    return artist + '\x1f' + facts.Album;
}

std::vector<TLoudnessAlbum> AlbumsToMeasure(const TLibrary& library,
                                            const std::function<std::string(const std::string&)>& resolve)
{
    // First only the gains: after most changes every song has one, and the
    // albums need not be worked out.
    TSong facts;
    bool any = false;
    // Stops at the first song that needs measuring. A row whose facts cannot be read counts as
    // one; a row without a path does not.
    for (int row = 0; row < library.Count() && !any; ++row)
        any = library.Text(lcPath, row).size() > 0 && (!library.ReadFacts(row, facts) || !HasGain(facts));
    if (!any)
        return {};
    std::unordered_map<std::string, size_t> index; // album key -> albums' place
    std::vector<TLoudnessAlbum> albums;
    std::vector<bool> needed;
    for (int row = 0; row < library.Count(); ++row) {
        const std::string stored(library.Text(lcPath, row));
        if (stored.empty())
            continue;
        library.ReadFacts(row, facts); // every field, 0 where none
        const std::string path = resolve(stored);
        // albums.size() is the place a new album is about to get. For a key already present
        // try_emplace changes nothing and gives the place stored earlier.
        const auto placed = index.try_emplace(AlbumKeyOf(facts, path), albums.size());
        if (placed.second) {
            albums.emplace_back();
            needed.push_back(false);
        }
        const size_t a = placed.first->second;
        albums[a].push_back(TLoudnessSong{library.IdAt(row), path});
        if (!HasGain(facts))
            needed[a] = true;
    }
    std::vector<TLoudnessAlbum> out;
    for (size_t a = 0; a < albums.size(); ++a)
        if (needed[a])
            out.push_back(std::move(albums[a]));
    return out;
}

namespace {

// "-6.50 dB" and alike: the number at the front; none for no number.
std::optional<double> GainOfText(const TagLib::StringList& values)
{
    if (values.isEmpty())
        return std::nullopt;
    const std::string text = values.front().to8Bit(true);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Written as a negated range so that NaN, which strtod accepts as text, is refused together
    // with infinities and values out of range.
    if (end == text.c_str() || !(v > -64 && v < 64))
        return std::nullopt;
    return v;
}

// HasGain takes 0 for "no gain", so a true 0 dB has to be stored as something else or the song
// would come up for measuring again.
double NotZero(double db) { return db == 0 ? MeasuredMark : db; }

} // namespace

std::optional<TTagGains> ReadGainTags(const std::string& path)
{
    // The false leaves the audio properties unread; only the tags are needed here.
    const TagLib::FileRef file(path.c_str(), false);
    if (file.isNull() || !file.file())
        return std::nullopt;
    const TagLib::PropertyMap tags = file.file()->properties();
    const auto value = [&](const char* name) -> std::optional<double> {
        const auto it = tags.find(name);
        return it == tags.end() ? std::nullopt : GainOfText(it->second);
    };
    const std::optional<double> track = value("REPLAYGAIN_TRACK_GAIN");
    if (!track)
        return std::nullopt;
    // A file without a usable album gain uses its track gain for both.
    return TTagGains{*track, value("REPLAYGAIN_ALBUM_GAIN").value_or(*track)};
}

std::vector<TLoudnessResult> MeasureAlbumGains(const TLoudnessAlbum& album)
{
    std::vector<TLoudnessResult> out(album.size());
    // The same file twice (tracks of one file) is measured once.
    std::vector<std::string> files;
    // For each song, the place of its file in files: paths a, a, b give files a, b and places 0,
    // 0, 1. A path not found yet gets files.size(), the place it is pushed to just after.
    std::vector<size_t> fileOf(album.size());
    for (size_t i = 0; i < album.size(); ++i) {
        out[i].Id = album[i].Id;
        out[i].Path = album[i].Path;
        const auto at = std::find(files.begin(), files.end(), album[i].Path);
        fileOf[i] = static_cast<size_t>(at - files.begin());
        if (at == files.end())
            files.push_back(album[i].Path);
    }
    // Every song of the album tagged: the tags say it all, nothing decoded.
    std::vector<std::optional<TTagGains>> tagged(files.size());
    bool allTagged = true;
    for (size_t f = 0; f < files.size(); ++f)
        allTagged = (tagged[f] = ReadGainTags(files[f])).has_value() && allTagged;
    // One file without a track gain sends the whole album to be measured, so tag values and
    // measured ones are not mixed within an album.
    if (allTagged) {
        for (size_t i = 0; i < album.size(); ++i) {
            out[i].GainTrack = NotZero(tagged[fileOf[i]]->TrackDb);
            out[i].GainAlbum = NotZero(tagged[fileOf[i]]->AlbumDb);
        }
        return out;
    }
    const TAlbumLoudness measured = MeasureAlbum(files);
    for (size_t i = 0; i < album.size(); ++i) {
        const std::optional<TLoudness>& song = measured.Songs[fileOf[i]];
        if (!song)
            continue; // cannot be decoded: marked, not measured again
        out[i].Measured = true;
        // A song at -10 LUFS gets -18 - (-10) = -8 dB; one at exactly -18 gets 0, stored as
        // MeasuredMark.
        out[i].GainTrack = NotZero(GainForLoudness(song->IntegratedLufs));
        out[i].GainAlbum = NotZero(measured.Album ? GainForLoudness(measured.Album->IntegratedLufs) : out[i].GainTrack);
    }
    return out;
}

// ---------------------------------------------------------------------------

TLoudnessScanner::~TLoudnessScanner()
{
    {
        // Set under the lock so that Run cannot miss it between testing its condition and going to
        // sleep. The join then waits for an album being measured to end.
        std::lock_guard<std::mutex> lk(FLock);
        FStop = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TLoudnessScanner::Give(std::vector<TLoudnessAlbum> albums)
{
    {
        std::lock_guard<std::mutex> lk(FLock);
        for (TLoudnessAlbum& a : albums) {
            if (a.empty() || !FBusyFirsts.insert(a.front().Id).second)
                continue;
            FWaiting.push_back(std::move(a));
        }
        // The thread stays joinable until the destructor, so it is started at most once. It begins
        // while FLock is held here and waits in Run until this block ends.
        if (!FThread.joinable() && !FWaiting.empty())
            Start();
    }
    FWake.notify_all();
}

void TLoudnessScanner::Start()
{
    FThread = std::thread([this] {
        // The lowest priority: measuring takes only what nothing else wants.
        sched_param param{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
        // On Linux the nice value belongs to the single thread, so its kernel thread id is given
        // and the rest of the process keeps its own.
        setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
        Run();
    });
}

void TLoudnessScanner::SetHeld(bool held)
{
    {
        std::lock_guard<std::mutex> lk(FLock);
        FHeld = held;
    }
    FWake.notify_all();
}

void TLoudnessScanner::Clear()
{
    std::lock_guard<std::mutex> lk(FLock);
    FWaiting.clear();
    FResults.clear();
    // Without this, Give would refuse the same albums after a Clear as still busy.
    FBusyFirsts.clear();
    FSongsMeasuring = 0;
    ++FGeneration;
}

std::vector<TLoudnessResult> TLoudnessScanner::Take(size_t max)
{
    std::lock_guard<std::mutex> lk(FLock);
    // Limits the count to what is there, since the iterators below must not pass the end.
    const size_t n = std::min(max, FResults.size());
    std::vector<TLoudnessResult> out(std::make_move_iterator(FResults.begin()),
                                     std::make_move_iterator(FResults.begin() + static_cast<std::ptrdiff_t>(n)));
    FResults.erase(FResults.begin(), FResults.begin() + static_cast<std::ptrdiff_t>(n));
    for (const TLoudnessResult& r : out)
        FBusyFirsts.erase(r.Id); // an album taken may be given again
    return out;
}

size_t TLoudnessScanner::Remaining() const
{
    std::lock_guard<std::mutex> lk(FLock);
    // Results, the album being measured and the waiting ones do not overlap: 2 results, 10 songs
    // measuring and 12 waiting give 24.
    size_t n = FResults.size() + FSongsMeasuring;
    for (const TLoudnessAlbum& a : FWaiting)
        n += a.size();
    return n;
}

void TLoudnessScanner::Run()
{
    std::unique_lock<std::mutex> lk(FLock);
    for (;;) {
        // FStop is tested apart from FHeld, so a held scanner can still be ended.
        FWake.wait(lk, [this] { return FStop || (!FHeld && !FWaiting.empty()); });
        if (FStop)
            return;
        TLoudnessAlbum album = std::move(FWaiting.front());
        FWaiting.pop_front();
        FSongsMeasuring = album.size();
        // Remembered before unlocking: a Clear during the measuring raises FGeneration, and the
        // difference shows that these results are stale. Clear has then already set
        // FSongsMeasuring to 0.
        const std::uint64_t generation = FGeneration;
        lk.unlock();
        std::vector<TLoudnessResult> results = MeasureAlbumGains(album);
        lk.lock();
        if (generation != FGeneration)
            continue; // a new library came meanwhile
        FSongsMeasuring = 0;
        for (TLoudnessResult& r : results)
            FResults.push_back(std::move(r));
    }
}

} // namespace zarlo
