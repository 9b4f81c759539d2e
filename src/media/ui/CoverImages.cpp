#include "media/ui/CoverImages.h"

#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "media/CoverArt.h"
#include "skin/Artwork.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace zarlo {

namespace {

// A JPEG ends with the end marker after its last scan (entropy-coded data
// never holds the byte pair FF D9 or FF DA); a file cut short has none, and
// the reader would fill its missing part with grey.
bool JpegCutShort(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xFF\xD8\xFF"))
        return false;
    const qsizetype lastScan = bytes.lastIndexOf("\xFF\xDA");
    return lastScan < 0 || bytes.indexOf("\xFF\xD9", lastScan + 2) < 0;
}

} // namespace

QImage DecodeCoverPicture(const QByteArray& bytes, QSize box)
{
    if (box.isEmpty() || bytes.isEmpty() || JpegCutShort(bytes))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(CoverAllocationLimitMb);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > MaxCoverPixels)
        return {};
    // JPEG decodes at a fraction of its size, much faster; the others whole.
    const QSize fitted = size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (fitted.width() < size.width() && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(fitted);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // An orientation tag may have turned the picture: fit it once more.
    const QSize wanted = image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void PaintCover(QPainter& p, const QRect& target, const QImage& image, qreal dpr)
{
    if (image.isNull()) {
        p.drawPixmap(target, art::CoverPlaceholder(std::min(target.width(), target.height()), dpr));
        return;
    }
    p.fillRect(target, QColor(28, 34, 28));
    // Device pixel for device pixel where the image was made for this
    // place; scaled down where it is larger.
    const QSize device(qRound(target.width() * dpr), qRound(target.height() * dpr));
    const QSize shown = image.width() <= device.width() && image.height() <= device.height()
                            ? image.size()
                            : image.size().scaled(device, Qt::KeepAspectRatio);
    const qreal left = target.x() + std::floor((device.width() - shown.width()) / 2.0) / dpr;
    const qreal top = target.y() + std::floor((device.height() - shown.height()) / 2.0) / dpr;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(left, top, shown.width() / dpr, shown.height() / dpr), image);
    p.restore();
}

// ---------------------------------------------------------------------------
// The loader

TCoverLoader::TCoverLoader(bool withCacheFile, QObject* parent) : QObject(parent), FWithCacheFile(withCacheFile)
{
    FPool.setMaxThreadCount(1);
}

TCoverLoader::~TCoverLoader()
{
    FPool.clear();
    FPool.waitForDone();
}

TCoverLoader::TStamp TCoverLoader::StampOf(const std::string& path)
{
    struct stat st;
    if (::stat(path.empty() ? "." : path.c_str(), &st) != 0)
        return {};
    return {static_cast<int64_t>(st.st_size), int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

TCoverLoader::TEntry TCoverLoader::Read(const std::string& songPath, QSize box, std::string* pictureBytes)
{
    TEntry e;
    e.Cover.SongPath = songPath;
    e.Cover.Box = box;
    // The stamps before the reading: a change meanwhile makes the entry stale.
    e.Song = StampOf(songPath);
    e.Folder = StampOf(ExtractFilePath(songPath));
    TCoverPicture picture = FindCover(songPath);
    if (picture.Source == TCoverSource::Beside) {
        e.BesideFile = picture.File;
        e.Beside = StampOf(picture.File);
    }
    if (picture.Bytes.empty())
        return e;
    e.Cover.Image = DecodeCoverPicture(
        QByteArray::fromRawData(picture.Bytes.data(), static_cast<qsizetype>(picture.Bytes.size())), box);
    if (!e.Cover.Image.isNull() && pictureBytes)
        *pictureBytes = std::move(picture.Bytes);
    return e;
}

std::string TCoverLoader::Store(const std::string& pictureBytes)
{
    const std::string folder = CoverCacheFolder();
    if (pictureBytes.empty() || folder.empty())
        return {};
    try {
        return StoreCoverPicture(pictureBytes, folder);
    } catch (const TFileError&) {
        // No file for other programs; the window still shows the cover.
        return {};
    }
}

bool TCoverLoader::StillTrue(const TEntry& e) const
{
    return StampOf(e.Cover.SongPath) == e.Song && StampOf(ExtractFilePath(e.Cover.SongPath)) == e.Folder &&
           (e.BesideFile.empty() || StampOf(e.BesideFile) == e.Beside) &&
           (e.Cover.CacheFile.empty() || FileExists(e.Cover.CacheFile));
}

std::optional<TCoverImage> TCoverLoader::Cached(const std::string& songPath, QSize box)
{
    const auto e = std::find_if(FCache.begin(), FCache.end(), [&](const TEntry& c) {
        return c.Cover.SongPath == songPath && c.Cover.Box == box;
    });
    if (e == FCache.end())
        return std::nullopt;
    if (!StillTrue(*e)) {
        FCache.erase(e);
        return std::nullopt;
    }
    e->LastUse = ++FUses;
    return e->Cover;
}

void TCoverLoader::Request(const std::string& songPath, QSize box)
{
    if (const std::optional<TCoverImage> cached = Cached(songPath, box)) {
        emit Ready(*cached);
        return;
    }
    if (FBusy)
        FWaiting.emplace(songPath, box);
    else
        Start(songPath, box);
}

void TCoverLoader::Start(const std::string& songPath, QSize box)
{
    FBusy = true;
    FPool.start([this, songPath, box, withCacheFile = FWithCacheFile] {
        std::optional<TEntry> e;
        std::string bytes;
        try {
            e = Read(songPath, box, withCacheFile ? &bytes : nullptr);
        } catch (const std::exception&) {
            // Out of memory: no cover this time, and nothing kept.
        }
        // The destructor waits for this thread, so the loader is still there.
        QMetaObject::invokeMethod(
            this, [this, songPath, box, e = std::move(e)]() mutable { Finished(songPath, box, std::move(e)); },
            Qt::QueuedConnection);
        // The file for other programs after the picture is shown: writing
        // it safely takes a flush to the disk.
        if (const std::string file = Store(bytes); !file.empty())
            QMetaObject::invokeMethod(
                this, [this, songPath, box, file] { Stored(songPath, box, file); }, Qt::QueuedConnection);
    });
}

void TCoverLoader::Stored(const std::string& songPath, QSize box, const std::string& file)
{
    const auto e = std::find_if(FCache.begin(), FCache.end(), [&](const TEntry& c) {
        return c.Cover.SongPath == songPath && c.Cover.Box == box;
    });
    if (e == FCache.end())
        return;
    e->Cover.CacheFile = file;
    emit Ready(e->Cover);
}

void TCoverLoader::Finished(const std::string& songPath, QSize box, std::optional<TEntry> entry)
{
    ++FReads;
    FBusy = false;
    TCoverImage cover{songPath, box, {}, {}};
    if (entry) {
        cover = entry->Cover;
        std::erase_if(FCache, [&](const TEntry& c) { return c.Cover.SongPath == songPath && c.Cover.Box == box; });
        if (FCache.size() >= CacheSize)
            FCache.erase(std::min_element(FCache.begin(), FCache.end(),
                                          [](const TEntry& a, const TEntry& b) { return a.LastUse < b.LastUse; }));
        entry->LastUse = ++FUses;
        FCache.push_back(std::move(*entry));
    }
    // The request that waited goes first; receivers tell answers apart by
    // their song.
    if (const auto waiting = std::exchange(FWaiting, std::nullopt))
        Request(waiting->first, waiting->second);
    emit Ready(cover);
}

} // namespace zarlo
