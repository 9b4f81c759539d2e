// Edits that reach the song files (WRITETAGS) in the real window: the Add
// page's commit writes title, author and genre into the file, Ctrl+Z puts
// the file back to the byte and redo writes it again; a file that cannot
// be written is named in one message while the library takes the edit.
#include "app/ControlNames.h"
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/WindowTest.h"
#include "decoder/RunProgram.h"
#include "library/ui/BrowseList.h"
#include "media/TagPageEdit.h"
#include "platform/WorkProgress.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

using namespace zarlo;
using zarlo::dectest::RunProgram;
using zarlo::test::ReadBytes;
using zarlo::test::TWindowTest;

namespace {

class TagWriteWindowTest : public TWindowTest {
protected:
    // A short MP3 with an ID3v2 tag, made by lame at path.
    bool MakeSong(const std::string& path)
    {
        const std::string wav = Path("signal.wav");
        return RunProgram({"sox", "-n", "-r", "8000", "-c", "1", wav, "synth", "0.5", "sine", "440"}) == 0 &&
               RunProgram({"lame", "--quiet", "--tt", "Old Title", "--ta", "Old Artist", "--id3v2-only", wav,
                           path}) == 0;
    }
    // The window with WRITETAGS on and one entry for the file.
    TMainWindow& Start(const std::string& song, bool writeTags = true)
    {
        test::WriteSettingsFile(Ini(), {std::string("WRITETAGS=") + (writeTags ? "True" : "False")});
        Create();
        const int r = AppendEntry(Window->Library());
        Window->Library().SetTexts(r, {"Old Title", "Old Artist", "0:00", "n", song, "", "", ""});
        TSong facts = Window->Library().SongAt(r);
        facts.Genre = "Rock";
        Window->Library().UpdateFacts(r, facts);
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Window->activateWindow();
        ClickButton(ctl::FolderUp);
        Dialogs.Errors.clear();
        return *Window;
    }
    // Edits the entry's title and author on the Add page and commits.
    void EditEntry(const QString& title, const QString& author)
    {
        for (int v = 0; v < Window->ViewRows().RowCount(); ++v)
            if (Window->ViewRows().Cell(vcTitle, v) == "Old Title")
                Window->List()->SetCurrentRow(v);
        ClickButton(ctl::EditItem);
        ASSERT_EQ(Window->CurrentPage(), pgAdd);
        Window->Edit(QString::fromLatin1(ctl::EntryTitle))->setText(title);
        Window->Edit(QString::fromLatin1(ctl::EntryAuthor))->setText(author);
        ClickButton(ctl::CommitEntry);
    }
    void Key(int key, Qt::KeyboardModifiers mods)
    {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : Window.get();
        QTest::keyClick(to, static_cast<Qt::Key>(key), mods);
    }
    static std::string TagTitle(const std::string& file)
    {
        TagLib::FileRef f(file.c_str());
        return f.isNull() ? "" : f.tag()->title().to8Bit(true);
    }
};

TEST_F(TagWriteWindowTest, CommitWritesTheFileAndUndoPutsItBackToTheByte)
{
    const std::string song = Path("song.mp3");
    if (!MakeSong(song))
        GTEST_SKIP() << "sox or lame is missing";
    const std::string before = ReadBytes(song);
    TMainWindow& w = Start(song);
    EditEntry("New Title", "New Artist");
    EXPECT_TRUE(Dialogs.Messages.empty()) << Dialogs.Messages.front();
    EXPECT_EQ(w.Library().Text(lcTitle, 0), "New Title");
    {
        TagLib::FileRef f(song.c_str());
        EXPECT_EQ(f.tag()->title().to8Bit(true), "New Title");
        EXPECT_EQ(f.tag()->artist().to8Bit(true), "New Artist");
        EXPECT_EQ(f.tag()->genre().to8Bit(true), "Rock");
    }
    const std::string written = ReadBytes(song);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.Library().Text(lcTitle, 0), "Old Title");
    EXPECT_EQ(ReadBytes(song), before);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.Library().Text(lcTitle, 0), "New Title");
    EXPECT_EQ(ReadBytes(song), written);
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(TagWriteWindowTest, WithoutTheSettingOnlyTheLibraryChanges)
{
    const std::string song = Path("song.mp3");
    if (!MakeSong(song))
        GTEST_SKIP() << "sox or lame is missing";
    const std::string before = ReadBytes(song);
    TMainWindow& w = Start(song, false);
    EditEntry("New Title", "New Artist");
    EXPECT_EQ(w.Library().Text(lcTitle, 0), "New Title");
    EXPECT_EQ(ReadBytes(song), before);
}

// A read-only file system, a full disk and a file changed since the library
// saw it: the file stays as it was, one message names it and the reason,
// and the library takes the edit as without the setting.
TEST_F(TagWriteWindowTest, FilesThatCannotBeWrittenAreNamedAndTheLibraryChanges)
{
    struct TCase {
        const char* Name;
        const char* Reason;
    } cases[] = {
        {"read-only", "Read-only file system"},
        {"full", "No space left on device"},
        {"changed", "changed by another program"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TSmallFileSystem disk(Path(std::string("disk-") + c.Name));
        if (!disk.Mounted()) {
            GTEST_SKIP() << disk.Error();
        }
        const std::string song = disk.File("song.mp3");
        ASSERT_TRUE(MakeSong(song));
        Start(song);
        if (std::string(c.Name) == "read-only") {
            ASSERT_EQ(::mount(nullptr, Path("disk-read-only").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }
        if (std::string(c.Name) == "full") {
            // The file ends at a page's end, and every other page is taken:
            // a tag that grows finds no room.
            std::string bytes = ReadBytes(song);
            bytes.resize((bytes.size() + 4095) / 4096 * 4096, '\0');
            test::WriteBytes(song, bytes);
        }
        if (std::string(c.Name) == "full")
            for (int i = 0; RunProgram({"dd", "if=/dev/zero", "of=" + disk.File("fill" + std::to_string(i)), "bs=4k",
                                        "count=1"}) == 0 && i < 100;
                 ++i) {
            }
        if (std::string(c.Name) == "changed") {
            TSong facts = Window->Library().SongAt(0);
            facts.FileSize = 1234; // what the library saw: another file
            facts.FileMtime = 1;
            Window->Library().UpdateFacts(0, facts);
        }
        const std::string before = ReadBytes(song);
        EditEntry("New Title", "New Artist");
        EXPECT_EQ(Window->Library().Text(lcTitle, 0), "New Title");
        EXPECT_EQ(ReadBytes(song), before);
        EXPECT_EQ(TagTitle(song), "Old Title");
        ASSERT_EQ(Dialogs.Messages.size(), 1u);
        EXPECT_NE(Dialogs.Messages[0].find(song), std::string::npos) << Dialogs.Messages[0];
        EXPECT_NE(Dialogs.Messages[0].find(c.Reason), std::string::npos) << Dialogs.Messages[0];
        Dialogs.Messages.clear();
        Window.reset();
    }
}

} // namespace

namespace {

// Three selected songs whose albums differ: the album shows "(various)"
// and stays as each song has it unless typed; a typed field goes to every
// song and, with WRITETAGS, into every file; Ctrl+Z takes both back.
TEST_F(TagWriteWindowTest, TagPageEditsManySongsAndLeavesVariousFieldsAlone)
{
    std::vector<std::string> songs;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        songs.push_back(Path(name));
        if (!MakeSong(songs.back()))
            GTEST_SKIP() << "sox or lame is missing";
    }
    std::vector<std::string> before;
    for (const std::string& s : songs)
        before.push_back(ReadBytes(s));
    test::WriteSettingsFile(Ini(), {"WRITETAGS=True"});
    Create();
    const char* albums[] = {"One", "Two", "Two"};
    for (int i = 0; i < 3; ++i) {
        const int r = AppendEntry(Window->Library());
        Window->Library().SetTexts(r, {"Song " + std::to_string(i), "A", "0:00", "y", songs[size_t(i)], "", "", ""});
        TSong facts = Window->Library().SongAt(r);
        facts.Album = albums[i];
        facts.Genre = "Pop";
        Window->Library().UpdateFacts(r, facts);
    }
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->activateWindow();
    ClickButton(ctl::FolderUp);
    Dialogs.Errors.clear();
    Key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(Window->CurrentPage(), pgTags);
    QLineEdit* album = Window->Edit(QString::fromLatin1(ctl::TagFields[tfAlbum]));
    QLineEdit* genre = Window->Edit(QString::fromLatin1(ctl::TagFields[tfGenre]));
    QLineEdit* year = Window->Edit(QString::fromLatin1(ctl::TagFields[tfYear]));
    EXPECT_EQ(album->text(), QString());
    EXPECT_EQ(album->placeholderText(), QString("(various)"));
    EXPECT_EQ(genre->text(), QString("Pop"));
    // Keyboard only: the album field has the focus; Tab reaches the year.
    EXPECT_TRUE(album->hasFocus());
    QTest::keyClicks(album, "Joined");
    QTest::keyClick(album, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), year);
    QTest::keyClicks(year, "1999");
    QTest::keyClick(year, Qt::Key_Return);
    ASSERT_EQ(Window->CurrentPage(), pgBrowse);
    EXPECT_TRUE(Dialogs.Messages.empty()) << Dialogs.Messages.front();
    for (int i = 0; i < 3; ++i) {
        const TSong s = Window->Library().SongAt(i);
        EXPECT_EQ(s.Album, "Joined");
        EXPECT_EQ(s.Year, 1999);
        EXPECT_EQ(s.Genre, "Pop");
        TagLib::FileRef f(songs[size_t(i)].c_str());
        EXPECT_EQ(f.tag()->album().to8Bit(true), "Joined");
        EXPECT_EQ(f.tag()->year(), 1999u);
        EXPECT_EQ(f.tag()->title().to8Bit(true), "Old Title"); // not typed: the file's own
    }
    Key(Qt::Key_Z, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Window->Library().SongAt(i).Album, albums[i]);
        EXPECT_EQ(ReadBytes(songs[size_t(i)]), before[size_t(i)]);
    }
}

} // namespace

namespace {

// A long write shows its progress with Cancel; a cancelled write leaves
// every file old or new, the library has the edit, and Ctrl+Z puts back
// the files that were written.
TEST_F(TagWriteWindowTest, ACancelledWriteLeavesEveryFileOldOrNew)
{
    const std::string first = Path("s000.mp3");
    if (!MakeSong(first))
        GTEST_SKIP() << "sox or lame is missing";
    const std::string old = ReadBytes(first);
    std::vector<std::string> songs;
    test::WriteSettingsFile(Ini(), {"WRITETAGS=True"});
    Create();
    for (int i = 0; i < 150; ++i) {
        songs.push_back(Path("s" + std::to_string(1000 + i) + ".mp3"));
        test::WriteBytes(songs.back(), old);
        const int r = AppendEntry(Window->Library());
        Window->Library().SetTexts(r, {"Song", "A", "0:00", "y", songs.back(), "", "", ""});
    }
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->activateWindow();
    ClickButton(ctl::FolderUp);
    Dialogs.Errors.clear();
    Key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(Window->CurrentPage(), pgTags);
    QLineEdit* album = Window->Edit(QString::fromLatin1(ctl::TagFields[tfAlbum]));
    QTest::keyClicks(album, "Cancelled");
    const int saved = TWorkProgress::ShowAfterMs;
    TWorkProgress::ShowAfterMs = 0;
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* label = modal ? modal->findChild<QLabel*>() : nullptr;
        if (!label || !label->text().startsWith("Writing the song files"))
            return;
        shown = label->text();
        if (auto* cancel = modal->findChild<QPushButton*>())
            cancel->click();
        poll.stop();
    });
    poll.start(1);
    QTest::keyClick(album, Qt::Key_Return);
    TWorkProgress::ShowAfterMs = saved;
    EXPECT_TRUE(shown.endsWith(" of 150")) << shown.toStdString();
    int written = 0;
    for (const std::string& s : songs) {
        const std::string now = ReadBytes(s);
        if (now != old) {
            ++written;
            TagLib::FileRef f(s.c_str());
            EXPECT_EQ(f.tag()->album().to8Bit(true), "Cancelled") << s;
        }
    }
    EXPECT_LT(written, 150);
    EXPECT_EQ(Window->Library().SongAt(149).Album, "Cancelled");
    Window->activateWindow(); // the progress window had the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Window->Library().SongAt(149).Album, "");
    for (const std::string& s : songs)
        EXPECT_EQ(ReadBytes(s), old) << s;
}

} // namespace

namespace {

// A cover too large for the undo history: the user is asked before the
// write; No leaves the file as it was (the library takes the album), Yes
// writes it without an undo of it.
TEST_F(TagWriteWindowTest, AWriteTooLargeToUndoAsksFirst)
{
    const std::string song = Path("song.mp3"), cover = Path("cover.jpg");
    if (!MakeSong(song))
        GTEST_SKIP() << "sox or lame is missing";
    test::WriteBytes(cover, std::string(65 << 20, 'c'));
    const std::string before = ReadBytes(song);
    TMainWindow& w = Start(song);
    for (bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        Dialogs.GoOnAnswers = {goOn};
        Window->List()->SetCurrentRow(0);
        Key(Qt::Key_T, Qt::ControlModifier);
        ASSERT_EQ(w.CurrentPage(), pgTags);
        QLineEdit* album = w.Edit(QString::fromLatin1(ctl::TagFields[tfAlbum]));
        album->selectAll();
        QTest::keyClicks(album, goOn ? "Second" : "First");
        w.Edit(QString::fromLatin1(ctl::TagCoverFile))->setText(QString::fromStdString(cover));
        QTest::keyClick(album, Qt::Key_Return);
        ASSERT_EQ(Dialogs.GoOnAsked.size(), goOn ? 2u : 1u);
        EXPECT_NE(Dialogs.GoOnAsked.back().find("than the 64 MB"), std::string::npos) << Dialogs.GoOnAsked.back();
        EXPECT_EQ(w.Library().SongAt(0).Album, goOn ? "Second" : "First");
        if (!goOn) {
            EXPECT_EQ(ReadBytes(song), before);
        }
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    EXPECT_GT(ReadBytes(song).size(), before.size() + (65 << 20));
    {
        TagLib::FileRef f(song.c_str());
        EXPECT_EQ(f.tag()->album().to8Bit(true), "Second");
    }
    // The step is not kept: Ctrl+Z reaches nothing of it.
    const std::string written = ReadBytes(song);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(song), written);
    EXPECT_EQ(w.Library().SongAt(0).Album, "Second");
}

} // namespace
