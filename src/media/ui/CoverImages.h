// Cover pictures for the window: read, decoded and scaled on a worker
// thread, so a cover never holds the window, and kept in a small cache by
// the song file's path, size and modification time (and those of its folder
// and of the picture file beside it). A damaged or huge picture gives no
// image, and the placeholder shows instead.
#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QThreadPool>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace zarlo {

// Pictures with more pixels than this are not decoded (a 100-megapixel PNG
// would take 400 MB): the largest covers sold are about 25 megapixels.
inline constexpr qint64 MaxCoverPixels = 36'000'000;
// The most memory the image reader may take for one picture, in megabytes.
inline constexpr int CoverAllocationLimitMb = 160;

// The picture in bytes as an image that fits box (device pixels), its
// proportions kept, ready to paint. A null image for bytes that are no
// picture Qt reads, a picture over MaxCoverPixels, and a JPEG cut short
// (no end marker after its last scan). Safe on any thread; never throws.
QImage DecodeCoverPicture(const QByteArray& bytes, QSize box);

// Paints a cover into target (logical pixels) on a painter at the given
// device pixel ratio: the image centred on a dark ground, its proportions
// kept, or the placeholder when image is null.
void PaintCover(QPainter& p, const QRect& target, const QImage& image, qreal dpr);

// A cover as the loader answers it.
struct TCoverImage {
    std::string SongPath;
    QSize Box;             // the device pixels asked for
    QImage Image;          // null: no cover (or none that can be shown)
    std::string CacheFile; // the picture in the cover cache folder, when asked for; "" otherwise
};

class TCoverLoader : public QObject {
    Q_OBJECT
public:
    // withCacheFile: each cover found is also stored in the cover cache
    // folder (CoverCacheFolder), for other programs to show.
    explicit TCoverLoader(bool withCacheFile, QObject* parent = nullptr);
    // Waits for a picture being read.
    ~TCoverLoader() override;

    // Asks for the cover of a song file at box device pixels. From the
    // cache, Ready comes before Request returns; else from the worker,
    // later, on this object's thread: with withCacheFile, a second time
    // once the picture's file is stored (CacheFile set). One request is
    // read at a time; a newer one replaces one that waits.
    void Request(const std::string& songPath, QSize box);
    // The answer the cache holds, when it is still true of the files.
    std::optional<TCoverImage> Cached(const std::string& songPath, QSize box);
    // Pictures read by the worker since the loader was made.
    int Reads() const noexcept { return FReads; }

    static constexpr int CacheSize = 64;

signals:
    void Ready(const zarlo::TCoverImage& cover);

private:
    struct TStamp {
        int64_t Size = -1, MtimeNs = 0;
        bool operator==(const TStamp&) const = default;
    };
    struct TEntry {
        TCoverImage Cover;
        TStamp Song, Folder, Beside;
        std::string BesideFile;
        uint64_t LastUse = 0;
    };
    static TStamp StampOf(const std::string& path);
    // The entry of a song's cover, and the picture's bytes where asked and
    // shown; Store puts them into the cover cache folder ("" on failure).
    static TEntry Read(const std::string& songPath, QSize box, std::string* pictureBytes);
    static std::string Store(const std::string& pictureBytes);
    bool StillTrue(const TEntry& e) const;
    void Start(const std::string& songPath, QSize box);
    void Finished(const std::string& songPath, QSize box, std::optional<TEntry> entry);
    void Stored(const std::string& songPath, QSize box, const std::string& file);

    const bool FWithCacheFile;
    QThreadPool FPool;
    std::vector<TEntry> FCache;
    uint64_t FUses = 0;
    bool FBusy = false;
    std::optional<std::pair<std::string, QSize>> FWaiting;
    int FReads = 0;
};

} // namespace zarlo
