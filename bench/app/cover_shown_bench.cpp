// Prints how soon a song's cover shows in the player panel after the song's
// first sound: the real main window and decoder module, playing into the
// sound server PULSE_SERVER names (run under scripts/sound-server.sh).
// Each round plays a song of its own with a picture of its own, so neither
// the loader's cache nor the cover cache folder knows it (cold cover
// cache); the song file was read just before (warm file). Three kinds of
// cover: a 600 x 600 JPEG in the tag, a 1400 x 1400 JPEG beside the song,
// a 3000 x 3000 JPEG in the tag.
//   sound: from the play command to the first block of sound the module
//     hands to the output (the first sound, a little before it is heard);
//   cover: from the play command to the first paint of the panel's picture
//     with the cover in it;
//   after sound: cover minus sound (negative: the cover came first).
// Usage: cover_shown_bench [rounds per kind (default 15)]
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/pages/PlayerPanel.h"
#include "common/FileReader.h"
#include "decoder/RunProgram.h"
#include "library/LibraryFile.h"
#include "media/ui/CoverView.h"
#include "player/PlayerEngine.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

using namespace zarlo;
namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

double MsSince(TClock::time_point from, TClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A photograph-like picture: smooth colour fields with noise, so that a
// JPEG of it is of a real cover's size.
QByteArray Picture(int side, unsigned seed)
{
    QImage image(side, side, QImage::Format_RGB32);
    std::mt19937 random(seed);
    const int a = random() % 200, b = random() % 200;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            row[x] = qRgb((x * 255 / side + a) & 255, (y * 255 / side + b) & 255, (random() & 63) + ((x ^ y) & 127));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 88);
    return bytes;
}

void Embed(const std::string& song, const QByteArray& jpeg)
{
    TagLib::MPEG::File f(song.c_str());
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType("image/jpeg");
    frame->setPicture(TagLib::ByteVector(jpeg.constData(), static_cast<unsigned>(jpeg.size())));
    f.ID3v2Tag(true)->addFrame(frame);
    f.save();
}

struct TKind {
    const char* Name;
    int Side;
    bool Beside;
};
constexpr TKind Kinds[] = {{"600 x 600 JPEG in the tag", 600, false},
                           {"1400 x 1400 JPEG beside the song", 1400, true},
                           {"3000 x 3000 JPEG in the tag", 3000, false}};

// The songs, one folder each, kind by kind; their library is the window's.
std::vector<std::string> MakeSongs(const fs::path& top, int rounds)
{
    const std::string wav = (top / "tone.wav").string(), mp3 = (top / "tone.mp3").string();
    dectest::RunProgram({"sox", "-n", "-r", "44100", "-c", "2", wav, "synth", "4", "sine", "440", "vol", "0.5"});
    dectest::RunProgram({"lame", "--quiet", "-b", "128", wav, mp3});
    std::vector<std::string> songs;
    TLibrary library;
    unsigned seed = 1;
    for (const TKind& k : Kinds)
        for (int r = 0; r < rounds; ++r) {
            const fs::path folder = top / (std::to_string(k.Side) + "-" + std::to_string(r));
            fs::create_directories(folder);
            const std::string song = (folder / "song.mp3").string();
            fs::copy_file(mp3, song);
            const QByteArray picture = Picture(k.Side, seed++);
            if (k.Beside)
                std::ofstream(folder / "cover.jpg", std::ios::binary).write(picture.constData(), picture.size());
            else
                Embed(song, picture);
            const int row = AppendEntry(library);
            library.SetText(row, lcTitle, song);
            library.SetText(row, lcPath, song);
            songs.push_back(song);
        }
    SaveLibrary(library, (top / "app" / "songs.zlb").string());
    std::ofstream((top / "app" / "zarlo.ini"), std::ios::binary)
        << "[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=" << (top / "app" / "songs.zlb").string() << "\r\nOWNER=True\r\n";
    return songs;
}

// Paints of the panel's picture with a cover in it.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(TCoverView* view) : FView(view) { view->installEventFilter(this); }
    std::optional<TClock::time_point> Painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !FView->Image().isNull() && !Painted)
            Painted = TClock::now();
        return false;
    }

private:
    TCoverView* FView;
};

// Runs the event loop until done answers true (5 s at most). The loop
// wakes at once for the loader's answer and the paint (QTest::qWaitFor
// would sleep 10 ms between its looks); the times come from the output
// handler and the paint itself, the 1 ms look only ends the wait.
template <class Done>
void WaitUntil(Done done)
{
    QEventLoop loop;
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
}

void Report(const char* kind, const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("  %-34s %-12s median %7.1f ms   min %7.1f   max %7.1f\n", kind, what, ms[ms.size() / 2], ms.front(),
                ms.back());
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path top = fs::temp_directory_path() / "zarlo-cover-bench";
    fs::remove_all(top);
    fs::create_directories(top / "app");
    ::setenv("XDG_CACHE_HOME", (top / "cache").c_str(), 1);
    fs::copy_file(fs::path(ZARLO_BIN_DIR) / "elamp.esp", top / "app" / "elamp.esp");
    const std::vector<std::string> songs = MakeSongs(top, rounds);

    QApplication app(argc, argv);
    test::TFakeDialogs dialogs;
    TMainWindow w(TStartOptions{(top / "app").string() + "/", &dialogs});
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        std::printf("the window did not show\n");
    TElPlayer& player = *w.Player();
    TPlayerPanel& panel = *w.findChild<TPlayerPanel*>();
    std::atomic<int64_t> soundAt{0};
    const TElSOutputEvent output = player.OnOutput;
    player.OnOutput = [&](TElPlayer& p, const void* data, int bits, int channels, int rate, int size, bool& ok) {
        int64_t none = 0;
        soundAt.compare_exchange_strong(none, TClock::now().time_since_epoch().count());
        output(p, data, bits, channels, rate, size, ok);
    };
    TPaintWatch watch(panel.CoverView());
    std::printf("cover shown after the first sound, %d rounds of each kind, dpr %.0f, cover %dx%d device pixels\n",
                rounds, panel.devicePixelRatioF(), panel.CoverView()->DeviceSize().width(),
                panel.CoverView()->DeviceSize().height());
    for (size_t k = 0; k < std::size(Kinds); ++k) {
        std::vector<double> sound, cover, after;
        for (int r = 0; r < rounds; ++r) {
            const int row = static_cast<int>(k) * rounds + r;
            ReadWholeFile(songs[row]); // warm
            if (Kinds[k].Beside)
                ReadWholeFile(fs::path(songs[row]).replace_filename("cover.jpg").string());
            soundAt = 0;
            watch.Painted.reset();
            const TClock::time_point start = TClock::now();
            panel.Playback().PlaySong(w.Library(), row);
            WaitUntil([&] { return soundAt != 0 && watch.Painted.has_value(); });
            if (soundAt == 0 || !watch.Painted) {
                std::printf("round %d of %s: no %s\n", r, Kinds[k].Name, soundAt == 0 ? "sound" : "cover");
                continue;
            }
            const TClock::time_point sounded{TClock::duration(soundAt.load())};
            sound.push_back(MsSince(start, sounded));
            cover.push_back(MsSince(start, *watch.Painted));
            after.push_back(MsSince(sounded, *watch.Painted));
            panel.Stop();
            QTest::qWait(50);
        }
        if (sound.empty())
            continue;
        Report(Kinds[k].Name, "sound", sound);
        Report(Kinds[k].Name, "cover", cover);
        Report(Kinds[k].Name, "after sound", after);
    }
    fs::remove_all(top);
    return 0;
}
