// Operating-system services: fonts with a fallback, message boxes, the
// address a document is opened with, programs started with the bytes of
// their arguments, work on a thread of its own under the progress window.
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/ShellOpen.h"
#include "platform/WorkProgress.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zarlo;

TEST(Fonts, MissingDesignedFamiliesFallBackToASansFontOfTheSamePixelSize)
{
    const QFont f = DesignFont(QStringLiteral("No Such Family Anywhere"), 11, true);
    EXPECT_EQ(f.pixelSize(), 11);
    EXPECT_TRUE(f.bold());
    EXPECT_NE(f.family(), QStringLiteral("No Such Family Anywhere"));
    // QFontInfo describes the font Qt really matched, not the one asked for, so this checks that
    // the fallback leads to a usable font.
    EXPECT_FALSE(QFontInfo(f).family().isEmpty());
}

TEST(Dialogs, AnErrorTextThatLooksLikeMarkupIsShownAsWritten)
{
    const QString text = QStringLiteral("<b>/music/x.zlb</b>: Permission denied");
    QString shown;
    // Starting with 0 and 1 makes the final width check fail if the label is never found.
    int shownWidth = 0, neededWidth = 1;
    // Queued before ShowError because that call blocks in the box's own event loop, which is where
    // this function then runs.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Qt gives the text label of a QMessageBox this object name.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            shownWidth = label->sizeHint().width();
            neededWidth = QFontMetrics(label->font()).horizontalAdvance(text);
        }
        // Closing the box ends its modal loop and lets ShowError return.
        box->accept();
    });
    TQtDialogs(nullptr).ShowError(text.toStdString());
    EXPECT_EQ(shown, text);
    // Drawn as markup the tags would vanish and the text grow narrower.
    EXPECT_GE(shownWidth, neededWidth);
}

namespace {

// Takes the addresses the desktop would be asked to open.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl& url) { Urls.push_back(url); }
};

} // namespace

TEST(Dialogs, TheSongFilterOffersMusicFilesThenMp3AloneThenAllFiles)
{
    EXPECT_EQ(SongFileFilter({"mp3"}), "MP3 (*.mp3);;All files (*)");
    EXPECT_EQ(SongFileFilter({"mp3", "flac", "m4a"}),
              "Music files (*.mp3 *.flac *.m4a);;MP3 (*.mp3);;All files (*)");
    EXPECT_EQ(SongFileFilter({"flac", "wv"}), "Music files (*.flac *.wv);;All files (*)");
}

TEST(ShellOpen, ADocumentWhoseNameIsNoUtf8ReachesTheDesktopWithItsBytes)
{
    char folder[] = "/tmp/zarlo-open-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string latin1 = std::string(folder) + "/Ma" + '\xF1' + "ana.mp3";
    const std::string plain = std::string(folder) + "/Ma\xC3\xB1" + "ana 2.mp3";
    for (const std::string& f : {latin1, plain})
        std::fclose(std::fopen(f.c_str(), "w"));
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    EXPECT_TRUE(ShellOpenDocument(latin1));
    EXPECT_TRUE(ShellOpenDocument(plain));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.Urls.size(), 2);
    EXPECT_EQ(QByteArray::fromPercentEncoding(catcher.Urls[0].path(QUrl::FullyEncoded).toLatin1()).toStdString(),
              latin1);
    EXPECT_EQ(catcher.Urls[1].toLocalFile().toStdString(), plain);
    for (const std::string& f : {latin1, plain})
        ::unlink(f.c_str());
    ::rmdir(folder);
}

TEST(WorkProgress, WorkOnAThreadOfItsOwnShowsItsCountOnlyWhenItLastsAndHandsBackWhatItThrew)
{
    // Ended within a moment: no window, and the work ran whole.
    int runs = 0;
    {
        TWorkProgress progress(nullptr, QStringLiteral("Looking for files"), TWorkProgress::Uncounted, true);
        progress.RunOnThread([&] { ++runs; }, [] { return size_t(0); }, [] {});
        EXPECT_FALSE(progress.Shown());
        EXPECT_FALSE(progress.Cancelled());
    }
    EXPECT_EQ(runs, 1);

    // Lasting: the window counts what the work found meanwhile, and the
    // failure of the work reaches the caller's thread.
    const int saved = TWorkProgress::ShowAfterMs;
    TWorkProgress::ShowAfterMs = 0;
    std::atomic<size_t> found{0};
    std::atomic<bool> seen{false};
    QString shown;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->findChild<QLabel*>()->text();
            seen = shown.endsWith(QStringLiteral(" 7 found"));
        }
    });
    look.start();
    TWorkProgress progress(nullptr, QStringLiteral("Looking for files"), TWorkProgress::Uncounted, true);
    EXPECT_THROW(progress.RunOnThread(
                     [&] {
                         found = 7;
                         for (int i = 0; i < 5000 && !seen; ++i)
                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         throw std::runtime_error("no room");
                     },
                     [&] { return found.load(); }, [] {}),
                 std::runtime_error);
    TWorkProgress::ShowAfterMs = saved;
    EXPECT_TRUE(progress.Shown());
    EXPECT_EQ(shown, "Looking for files: 7 found");
}

namespace {

// A folder of its own below /tmp, removed with what it holds.
class TScratch {
public:
    TScratch()
    {
        char name[] = "/tmp/zarlo-start-XXXXXX";
        FPath = ::mkdtemp(name) ? name : "";
    }
    ~TScratch() { std::system(("rm -rf '" + FPath + "'").c_str()); }
    std::string File(const std::string& name) const { return FPath + "/" + name; }
    const std::string& Path() const noexcept { return FPath; }

private:
    std::string FPath;
};

std::string WriteScript(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
    ::chmod(path.c_str(), 0755);
    return path;
}

// What the file holds once it exists (waiting up to five seconds); "" if
// it never does.
std::string WaitForFile(const std::string& path)
{
    for (int i = 0; i < 500; ++i) {
        if (std::ifstream in(path, std::ios::binary); in) {
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

} // namespace

TEST(StartProgram, TheProgramGetsEachArgumentByteForByteInItsFolderAndIsNobodysChildHere)
{
    TScratch dir;
    ASSERT_FALSE(dir.Path().empty());
    // Writes its folder and its arguments, each ended by a NUL, into a file
    // that appears whole.
    WriteScript(dir.File("player.sh"),
                "#!/bin/sh\n"
                "{ printf '%s\\0' \"$(pwd)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
                " > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n");
    ::mkdir(dir.File("work").c_str(), 0755);
    const std::string latin1 = dir.File(
        "Ma\xF1"
        "ana.mp3");
    const std::vector<std::string> cases[] = {
        {latin1},
        {"--play", dir.File("a \"b\" 'c' $(touch x) `touch y` & z|w.mp3"), "--now"},
        {"", "two  spaces", "\xC3\xB1 \xE9"}, // an empty one, UTF-8 and Latin-1 beside each other
    };
    const std::string nul(1, '\0');
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0]);
        std::string reason;
        ASSERT_TRUE(StartProgram(dir.File("player.sh"), arguments, dir.File("work"), &reason)) << reason;
        std::string want = dir.File("work") + nul;
        for (const std::string& a : arguments)
            want += a + nul;
        EXPECT_EQ(WaitForFile(dir.File("player.sh.args")), want);
        std::remove(dir.File("player.sh.args").c_str());
    }
    EXPECT_FALSE(std::ifstream(dir.File("work/x")));
    EXPECT_FALSE(std::ifstream(dir.File("work/y")));

    // A name without a folder is found in PATH; the working folder left
    // empty is this process's own.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ("/nowhere:" + dir.Path() + ":" + path).c_str(), 1);
    const bool started = StartProgram("player.sh", {latin1});
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(started);
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(WaitForFile(dir.File("player.sh.args")), here + nul + latin1 + nul);
    std::remove(dir.File("player.sh.args").c_str());

    // A program named from the current folder is the one found there, also
    // when it runs in a folder of its own.
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    const bool relative = StartProgram("./player.sh", {"x"}, "work");
    ASSERT_EQ(::chdir(here), 0);
    ASSERT_TRUE(relative);
    EXPECT_EQ(WaitForFile(dir.File("player.sh.args")), dir.File("work") + nul + "x" + nul);

    // Every child of the starts was waited for: none is left, not even a
    // zombie, while the programs belong to the system.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(StartProgram, AProgramThatCannotStartGivesTheReason)
{
    TScratch dir;
    ASSERT_FALSE(dir.Path().empty());
    WriteScript(dir.File("no-shell.sh"), "#!/no/such/shell\n");
    WriteScript(dir.File("fine.sh"), "#!/bin/sh\n");
    std::ofstream(dir.File("not-runnable")) << "#!/bin/sh\n";
    const struct {
        std::string Program, Folder, Reason;
    } cases[] = {
        {dir.File("missing"), "", std::strerror(ENOENT)},
        {dir.File("not-runnable"), "", std::strerror(EACCES)},
        {dir.Path(), "", std::strerror(EISDIR)},
        {"zarlo-no-such-program-anywhere", "", std::strerror(ENOENT)},
        // Refused by the system itself at the start: the script's
        // interpreter is missing.
        {dir.File("no-shell.sh"), "", std::strerror(ENOENT)},
        {dir.File("fine.sh"), dir.File("gone"), "its folder \"" + dir.File("gone") + "\" cannot be entered"},
        {"", "", "no program is chosen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Program);
        std::string reason;
        EXPECT_FALSE(StartProgram(c.Program, {"x"}, c.Folder, &reason));
        EXPECT_EQ(reason, c.Reason);
    }
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

#include "Platform_test.moc"
