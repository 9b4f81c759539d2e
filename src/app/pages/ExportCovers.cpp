/*
 * Finds the cover of each song, shrinks each distinct picture once and writes it as a JPEG into a
 * folder beside the HTML page. WriteHtmlCovers first runs ReadCovers, whose threads note a digest
 * per song and fill one shared table of pictures keyed by digest. Once they are joined, the
 * calling thread writes the table's pictures and uses the digests to give each song its entry, in
 * the order of the songs passed in.
 */
#include "app/pages/ExportCovers.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/Paths.h"
#include "common/Sha256.h"
#include "media/CoverArt.h"
#include "media/ui/CoverImages.h"

#include <QBuffer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace zarlo {

namespace {

// A song's cover, once per picture: the digest of its bytes, and the small
// picture made the first time the digest was met.
struct TSongCover {
    std::string Digest; // "" for none
};

class TCoverTable {
public:
    // The small picture of the digest; made by make the first time only.
    template <class Make>
    void Add(const std::string& digest, Make make)
    {
        {
            std::lock_guard lock(FMutex);
            // The null picture put in here claims the digest, so another thread with the same
            // bytes returns at once, and the slow make runs once and outside the lock.
            if (!FPictures.emplace(digest, QImage()).second)
                return;
        }
        QImage image = make();
        std::lock_guard lock(FMutex);
        FPictures[digest] = std::move(image);
    }
    // Takes no lock, so call it only after the threads that add have been joined.
    const std::map<std::string, QImage>& Pictures() const { return FPictures; }

private:
    std::mutex FMutex;
    std::map<std::string, QImage> FPictures;
};

// Reads the covers of the songs on a few threads.
std::vector<TSongCover> ReadCovers(const std::vector<std::string>& songFiles, TCoverTable& table)
{
    std::vector<TSongCover> covers(songFiles.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // next++ gives each index to one thread only, so the threads write different elements of
        // covers without a lock.
        for (size_t i; (i = next++) < songFiles.size();) {
            TCoverPicture picture = FindCover(songFiles[i]);
            if (picture.Bytes.empty())
                continue;
            covers[i].Digest = Sha256Hex(picture.Bytes);
            table.Add(covers[i].Digest, [&] {
                // fromRawData does not copy; picture stays alive because Add calls make before it
                // returns.
                const QByteArray bytes = QByteArray::fromRawData(picture.Bytes.data(),
                                                                 static_cast<qsizetype>(picture.Bytes.size()));
                return DecodeCoverPicture(bytes, QSize(2 * HtmlCoverSize, 2 * HtmlCoverSize));
            });
        }
    };
    // hardware_concurrency may return 0, which the clamp raises to 1. The calling thread works
    // too: a count of 4 with 2 songs starts one extra thread.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < count && t < songFiles.size(); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    return covers;
}

QByteArray Jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 85);
    return bytes;
}

} // namespace

std::string HtmlCoverFolder(const std::string& pageFile)
{
    const std::string name = ExtractFileName(pageFile);
    // Only the last extension goes: "a.b.html" gives "a.b_covers/", while ".html" keeps its whole
    // name.
    const size_t dot = name.rfind('.');
    return ExtractFilePath(pageFile) + (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) +
           "_covers/";
}

THtmlPictures WriteHtmlCovers(const std::vector<std::string>& songFiles, const std::string& pageFile)
{
    TCoverTable table;
    const std::vector<TSongCover> covers = ReadCovers(songFiles, table);
    const std::string folder = HtmlCoverFolder(pageFile);
    const std::string folderName = ExtractFileName(folder.substr(0, folder.size() - 1));
    const std::string address =
        QUrl::toPercentEncoding(QString::fromLocal8Bit(folderName)).toStdString() + "/";
    std::map<std::string, THtmlPicture> written;
    for (const auto& [digest, image] : table.Pictures()) {
        // The picture could not be decoded: no file is written, and its songs keep an empty entry.
        if (image.isNull())
            continue;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            TFileError::Raise(ec.value());
        const std::string file = digest.substr(0, 32) + ".jpg";
        const QByteArray jpeg = Jpeg(image);
        WriteFileAtomic(folder + file, std::string_view(jpeg.constData(), static_cast<size_t>(jpeg.size())));
        // Half the pixels a side on the page, at least one.
        written[digest] = {address + file, std::max(1, (image.width() + 1) / 2), std::max(1, (image.height() + 1) / 2)};
    }
    THtmlPictures pictures(songFiles.size());
    // A song without a cover has the digest "", which is never a key of written, so its entry
    // stays as constructed.
    for (size_t i = 0; i < covers.size(); ++i)
        if (const auto w = written.find(covers[i].Digest); w != written.end())
            pictures[i] = w->second;
    return pictures;
}

} // namespace zarlo
