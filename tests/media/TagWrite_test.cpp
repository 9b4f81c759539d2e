/*
 * Checks that tags written into many kinds of sound file change what was asked and nothing else.
 * Files are made by real encoders and given extra frames or fields, then a write is planned,
 * applied and finally reversed. The results are read through TagLib and ffprobe rather than
 * through the code under test, and a checksum of the decoded audio shows that the sound is
 * untouched. Further tests cover files that cannot be written and the rating scales.
 */
#include "media/TagWrite.h"

#include "decoder/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/privateframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavpackfile.h>
#include <taglib/apetag.h>
#include <taglib/xiphcomment.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zarlo {
namespace {

using dectest::RunProgram;
using test::ReadBytes;
using test::TTempDir;

// What a program writes on its standard output ("" when it cannot run).
std::string OutputOf(const std::vector<std::string>& args)
{
    // The pipe carries the child's output: the child puts the write end in place of its standard
    // output, and the parent reads from the other end.
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        // The pointers lead into the strings of args, which the child has as its own copy after
        // the fork and which live until execvp replaces the process. The cast is needed because
        // execvp takes pointers to non-const characters.
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execvp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    // The loop ends when read returns 0, which happens once every write end is closed. That is why
    // the parent closes its own copy first; with it open, the read would wait forever.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    // The wait comes after the reading, since a child with more output than the pipe holds would
    // block and not exit. The status goes unused: a program that cannot start has written nothing,
    // and the caller sees an empty string.
    int status;
    ::waitpid(pid, &status, 0);
    return out;
}

// A checksum of the decoded samples.
std::string AudioChecksum(const std::string& file)
{
    // Mapping just the audio streams keeps an embedded picture, which ffmpeg treats as a video
    // stream, out of the checksum.
    return OutputOf({"ffmpeg", "-v", "quiet", "-i", file, "-map", "0:a", "-f", "md5", "-"});
}

// The tags ffprobe reads, "key=value" lines in lower case keys.
std::string ProbeTags(const std::string& file)
{
    // Asks for the tags of the file and of its streams, because ffprobe reports Ogg and Opus
    // comments on the stream.
    std::string out = OutputOf({"ffprobe", "-v", "quiet", "-show_entries", "format_tags:stream_tags", "-of",
                                "default=nw=1", file});
    for (size_t i = 0; i < out.size(); ++i) {
        // In a line without "=", eq belongs to a later line or is npos; the smaller of eq and end
        // keeps the lowering within this line. TITLE=Old Title becomes title=Old Title, with the
        // value's case kept.
        const size_t eq = out.find('=', i), end = out.find('\n', i);
        for (size_t k = i; k < std::min(eq, end) && k < out.size(); ++k)
            out[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[k])));
        // Stops on the line break, and the loop's own step then moves to the next line. Without a
        // last line break, i goes to the end and the loop is over.
        i = end == std::string::npos ? out.size() : end;
    }
    return out;
}

// What a write must keep: a frame or field Zarlo does not know, and a
// picture that is not the front cover.
void AddExtras(const std::string& file, const std::string& kind)
{
    const TagLib::ByteVector back("BACKCOVER-BYTES");
    // True for the three kinds that start with "mp3"; rfind with position 0 looks at the start of
    // the text alone.
    if (kind.rfind("mp3", 0) == 0) {
        TagLib::MPEG::File f(file.c_str());
        if (kind == "mp3-v1")
            return; // only the ID3v1 tag lame wrote
        // Saves in the version the file already has. TagLib would otherwise write 2.4, and the
        // later check that a 2.3 tag stays 2.3 would have no 2.3 tag to start from.
        const auto version = f.ID3v2Tag()->header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
        // The tag takes ownership of the frame, so there is no delete. The frame is then fetched
        // back from the tag and filled in there.
        f.ID3v2Tag()->addFrame(new TagLib::ID3v2::PrivateFrame());
        auto* priv = dynamic_cast<TagLib::ID3v2::PrivateFrame*>(f.ID3v2Tag()->frameList("PRIV").front());
        priv->setOwner("zarlo.test");
        priv->setData("unknown");
        auto* pic = new TagLib::ID3v2::AttachedPictureFrame;
        pic->setType(TagLib::ID3v2::AttachedPictureFrame::BackCover);
        pic->setPicture(back);
        f.ID3v2Tag()->addFrame(pic);
        // Writes the ID3v2 tag and strips no other tag from the file.
        f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version);
    } else if (kind == "flac") {
        TagLib::FLAC::File f(file.c_str());
        // Owned by the file object once addPicture has taken it.
        auto* pic = new TagLib::FLAC::Picture;
        pic->setType(TagLib::FLAC::Picture::BackCover);
        pic->setData(back);
        f.addPicture(pic);
        // Passing true creates the comment block if the file has none.
        f.xiphComment(true)->addField("ZARLOUNKNOWN", "kept");
        f.save();
    } else if (kind == "m4a") {
        TagLib::MP4::File f(file.c_str());
        f.tag()->setItem("----:com.zarlo:unknown", TagLib::StringList("kept"));
        f.save();
    } else {
        TagLib::FileRef f(file.c_str());
        // The property map is a copy, so it has to be set again after the insert. Ogg, Opus,
        // WavPack, WAV and AIFF files come this way.
        TagLib::PropertyMap p = f.file()->properties();
        p.insert("ZARLOUNKNOWN", TagLib::StringList("kept"));
        f.file()->setProperties(p);
        f.save();
    }
}

// True when the extras AddExtras put there are still there.
bool ExtrasKept(const std::string& file, const std::string& kind)
{
    // AddExtras put nothing into this kind, so there is nothing to look for.
    if (kind == "mp3-v1")
        return true;
    if (kind.rfind("mp3", 0) == 0) {
        TagLib::MPEG::File f(file.c_str());
        const auto* pic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f.ID3v2Tag()->frameList("APIC").front());
        const auto* priv = dynamic_cast<TagLib::ID3v2::PrivateFrame*>(f.ID3v2Tag()->frameList("PRIV").front());
        return pic && pic->picture() == "BACKCOVER-BYTES" && priv && priv->data() == "unknown";
    }
    if (kind == "flac") {
        TagLib::FLAC::File f(file.c_str());
        // Exactly one picture is expected: a write that doubled the back cover fails here just
        // like one that lost it.
        return f.pictureList().size() == 1 && f.pictureList().front()->data() == "BACKCOVER-BYTES" &&
               f.xiphComment()->fieldListMap()["ZARLOUNKNOWN"].toString() == "kept";
    }
    if (kind == "m4a") {
        TagLib::MP4::File f(file.c_str());
        return f.tag()->item("----:com.zarlo:unknown").toStringList().toString() == "kept";
    }
    TagLib::FileRef f(file.c_str());
    return f.file()->properties()["ZARLOUNKNOWN"].toString() == "kept";
}

// One kind of file to test. Kind picks the branch in AddExtras and ExtrasKept, and Name gives the
// extension by which encoders such as ffmpeg and sox choose the format.
struct TKind {
    std::string Kind, Name;
    std::vector<std::string> Make; // IN: the WAV signal, OUT: the file made
};

std::vector<TKind> Kinds()
{
    const std::vector<std::string> lameTags = {"--tt", "Old Title", "--ta", "Old Artist", "--tl", "Old Album"};
    // Puts a lame command together in the order program, common options, tag texts, extra options,
    // files. Capturing by reference is fine here, as the lambda is used only inside this function.
    auto lame = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = {"lame", "--quiet", "-b", "128"};
        a.insert(a.end(), lameTags.begin(), lameTags.end());
        a.insert(a.end(), extra.begin(), extra.end());
        a.insert(a.end(), {"IN", "OUT"});
        return a;
    };
    return {
        {"mp3-v23", "a.mp3", lame({"--id3v2-only"})},
        {"mp3-v24", "b.mp3",
         {"ffmpeg", "-v", "quiet", "-i", "IN", "-c:a", "libmp3lame", "-id3v2_version", "4", "-metadata",
          "title=Old Title", "OUT"}},
        {"mp3-v1", "c.mp3", lame({"--id3v1-only"})},
        {"flac", "d.flac", {"flac", "-s", "-T", "TITLE=Old Title", "-o", "OUT", "IN"}},
        {"ogg", "e.ogg", {"oggenc", "-Q", "-t", "Old Title", "-o", "OUT", "IN"}},
        {"opus", "f.opus", {"opusenc", "--quiet", "--title", "Old Title", "IN", "OUT"}},
        {"m4a", "g.m4a", {"ffmpeg", "-v", "quiet", "-i", "IN", "-c:a", "aac", "-metadata", "title=Old", "OUT"}},
        {"wv", "h.wv", {"wavpack", "-q", "-w", "Title=Old Title", "IN", "-o", "OUT"}},
        {"wav", "i.wav", {"sox", "IN", "OUT"}},
        {"aiff", "j.aiff", {"sox", "IN", "OUT"}},
    };
}

// Each kind: title, author, genre and album written are read back by
// TagLib and ffprobe, the decoded audio is unchanged, what Zarlo does not
// know stays, a 2.3 tag stays 2.3, and the way back gives the same bytes.
TEST(TagWrite, EveryKindTakesTheFieldsKeepsTheRestAndGoesBackToTheByte)
{
    TTempDir dir;
    const std::string wav = dir.File("signal.wav");
    if (RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "3", "sine", "440"}) != 0)
        GTEST_SKIP() << "sox is not installed";
    TTagChanges c;
    c.Title = "Neuer Titel \xC3\xA9";
    c.Author = "Some Author";
    c.Genre = "Jazz";
    c.Album = "An Album";
    // Taken by value, because the loop below overwrites the IN and OUT placeholders in the command
    // with real paths.
    for (TKind k : Kinds()) {
        SCOPED_TRACE(k.Kind);
        const std::string file = dir.File(k.Name);
        for (std::string& a : k.Make)
            a = a == "IN" ? wav : a == "OUT" ? file : a;
        ASSERT_EQ(RunProgram(k.Make), 0) << "the encoder " << k.Make[0];
        AddExtras(file, k.Kind);
        // Read after the extras went in, so the way back must restore the file with them and not
        // the encoder's bare output.
        const std::string before = ReadBytes(file), audio = AudioChecksum(file);
        ASSERT_FALSE(audio.empty());

        // The plan is made from the file's present bytes and carries both directions; its Backward
        // edit is used at the end of the loop.
        const TTagWritePlan plan = PlanTagWrite(file, c);
        EXPECT_EQ(ReadBytes(file), before) << "a plan writes nothing";
        ApplyTagWrite(plan, dir.Path());

        TagLib::FileRef ref(file.c_str());
        ASSERT_FALSE(ref.isNull());
        // The argument true asks TagLib for UTF-8, which the accented letter in the title needs
        // for the comparison.
        EXPECT_EQ(ref.tag()->title().to8Bit(true), *c.Title);
        EXPECT_EQ(ref.tag()->artist().to8Bit(true), *c.Author);
        EXPECT_EQ(ref.tag()->genre().to8Bit(true), *c.Genre);
        EXPECT_EQ(ref.tag()->album().to8Bit(true), *c.Album);
        const std::string probed = ProbeTags(file);
        for (const char* want : {"title=Neuer Titel \xC3\xA9", "artist=Some Author", "genre=Jazz", "album=An Album"})
            EXPECT_NE(probed.find(want), std::string::npos) << want << " in\n" << probed;
        EXPECT_EQ(AudioChecksum(file), audio);
        EXPECT_TRUE(ExtrasKept(file, k.Kind));
        // The file with only an ID3v1 tag gains an ID3v2.3 tag, while the one without an ID3v1 tag
        // must not get one.
        if (k.Kind == "mp3-v23" || k.Kind == "mp3-v1") {
            TagLib::MPEG::File f(file.c_str());
            EXPECT_EQ(f.ID3v2Tag()->header()->majorVersion(), 3u);
            EXPECT_EQ(f.hasID3v1Tag(), k.Kind == "mp3-v1");
            if (k.Kind == "mp3-v1") {
                // The old tag has to follow the change too, or readers of ID3v1 would still show
                // the old title. The new title has 13 characters and fits the field of 30.
                EXPECT_EQ(f.ID3v1Tag()->title().to8Bit(true), *c.Title);
            }
        }
        if (k.Kind == "mp3-v24") {
            TagLib::MPEG::File f(file.c_str());
            EXPECT_EQ(f.ID3v2Tag()->header()->majorVersion(), 4u);
        }
        // Runs while the file is still as the write left it, since the edit applies to those
        // bytes.
        ApplyFileEdit(file, plan.Backward, dir.Path());
        EXPECT_EQ(ReadBytes(file), before) << "the way back";
    }
}

// The smallest change, a title alone; the other fields stay unset.
TTagChanges TitleX()
{
    TTagChanges c;
    c.Title = "x";
    return c;
}

// Covers three refusals: content that is no song in spite of its name (EINVAL), a file without
// write permission (EACCES), and a file that changed between plan and write.
TEST(TagWrite, FilesThatCannotBeWrittenSayWhy)
{
    TTempDir dir;
    const std::string text = dir.File("notes.mp3"), song = dir.File("song.mp3");
    test::WriteBytes(text, "not a song at all");
    try {
        PlanTagWrite(text, TitleX());
        // Reached if the plan did not throw, which would otherwise let the test pass unnoticed.
        FAIL();
    } catch (const TFileError& e) {
        EXPECT_EQ(e.ErrorCode(), EINVAL);
    }
    ASSERT_EQ(RunProgram({"sox", "-n", "-r", "8000", "-c", "1", dir.File("s.wav"), "synth", "0.5", "sine", "440"}), 0);
    ASSERT_EQ(RunProgram({"lame", "--quiet", dir.File("s.wav"), song}), 0);
    ::chmod(song.c_str(), 0444);
    // Root may write in spite of mode 0444, so the attempt runs as another user. The result comes
    // back as a number: 0 for the expected EACCES, 2 for another error code, 1 when nothing was
    // thrown. The refusal must already come from the plan, before any write is tried.
    const int status = test::RunAsOtherUser([&] {
        try {
            PlanTagWrite(song, TitleX());
        } catch (const TFileError& e) {
            return e.ErrorCode() == EACCES ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0);
    // Changed since the plan: not written.
    ::chmod(song.c_str(), 0644);
    // The plan describes the whole file, which is then cut to 1000 bytes. Applying the old edit
    // would put bytes in the wrong places, so it must throw and leave the cut file as it is.
    const TTagWritePlan plan = PlanTagWrite(song, TitleX());
    ::truncate(song.c_str(), 1000);
    const std::string cut = ReadBytes(song);
    EXPECT_THROW(ApplyTagWrite(plan, dir.Path()), TFileError);
    EXPECT_EQ(ReadBytes(song), cut);
}

// Writes ratings and reads them with TagLib, so a mistake shared by writer and reader cannot hide.
// Four stars become the POPM byte 196; three stars become 3 / 5 = 0.6 in FMPS_RATING and 3 * 20 =
// 60 in RATING.
TEST(TagWrite, RatingsOnTheirScales)
{
    TTempDir dir;
    ASSERT_EQ(RunProgram({"sox", "-n", "-r", "8000", "-c", "1", dir.File("s.wav"), "synth", "0.5", "sine", "440"}), 0);
    ASSERT_EQ(RunProgram({"lame", "--quiet", dir.File("s.wav"), dir.File("s.mp3")}), 0);
    ASSERT_EQ(RunProgram({"flac", "-s", "-o", dir.File("s.flac"), dir.File("s.wav")}), 0);
    // Going to the byte and back must give the same stars for all six values, so repeated saving
    // cannot shift a rating.
    for (int stars = 0; stars <= 5; ++stars)
        EXPECT_EQ(RatingOfPopmByte(PopmByteOfRating(stars)), stars);
    WriteRating(dir.File("s.mp3"), 4, dir.Path());
    // Opened after the write, since TagLib reads the tags when the file object is made.
    TagLib::MPEG::File mp3(dir.File("s.mp3").c_str());
    EXPECT_NE(mp3.ID3v2Tag()->frameList("POPM").isEmpty(), true);
    // TagLib's find returns -1 when the text is absent, not npos.
    EXPECT_NE(mp3.ID3v2Tag()->frameList("POPM").front()->toString().find("rating=196"), -1);
    WriteRating(dir.File("s.flac"), 3, dir.Path());
    TagLib::FLAC::File flac(dir.File("s.flac").c_str());
    EXPECT_EQ(flac.xiphComment()->fieldListMap()["FMPS_RATING"].toString(), "0.6");
    EXPECT_EQ(flac.xiphComment()->fieldListMap()["RATING"].toString(), "60");
}

} // namespace
} // namespace zarlo
