// The ID3v2 fields the import takes (title, lead artist, genre) from tags
// built byte by byte in every version and encoding, from lame's own tags, and
// from damaged tags; and the 8-bit tag text converted to UTF-8.
#include "media/ID3v2Tag.h"
#include "media/Import.h"
#include "media/MpegAnalysis.h"
#include "media/TagText.h"
#include "media/TestFiles.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// Spreads a length over four bytes of seven bits each, highest first, so no byte of the result has
// its top bit set. 257 becomes 00 00 02 01, where plain big endian would give 00 00 01 01. Bits
// above the 28th are dropped without notice.
std::string SyncSafe(size_t n)
{
    return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
            static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}

// Writes the lowest `bytes` bytes of n, most significant first: BigEndian(6, 4) gives 00 00 00 06.
// A number too large for the width loses its upper bytes.
std::string BigEndian(size_t n, int bytes)
{
    std::string s;
    for (int i = bytes - 1; i >= 0; --i)
        s += static_cast<char>((n >> (8 * i)) & 0xFF);
    return s;
}

// A text frame: encoding byte then the text, in the frame layout of the
// version (2.2: 3-byte id and size; 2.3: 4-byte id, plain size; 2.4:
// sync-safe size).
std::string Frame(int version, const std::string& id, char encoding, const std::string& text)
{
    // The encoding byte belongs to the body, so the size counts it: "Song" is stored with size 5.
    const std::string body = std::string(1, encoding) + text;
    // Version 2.2 has no flag bytes between size and text, hence the early return with a six-byte
    // frame header.
    if (version == 2)
        return id + BigEndian(body.size(), 3) + body;
    // The two size forms are the same bytes for bodies under 128 bytes and differ from there on.
    const std::string size = version == 4 ? SyncSafe(body.size()) : BigEndian(body.size(), 4);
    // The two zero bytes are the frame's flags, none set, which complete the ten-byte frame header
    // of 2.3 and 2.4.
    return id + size + std::string(2, '\0') + body;
}

// Puts the ten-byte header in front of the frames. The size field counts frames and padding but
// not the header: 15 bytes of frames with the default padding give a size of 31 and a tag of 41
// bytes. The zeros after the frames cannot be taken for a frame id, so they end the frame list.
std::string Tag(int version, const std::string& frames, char flags = 0, size_t padding = 16)
{
    const std::string body = frames + std::string(padding, '\0');
    return std::string("ID3") + static_cast<char>(version) + '\0' + flags + SyncSafe(body.size()) + body;
}

// UTF-16 with a byte-order mark, little endian, as most taggers write it.
std::string Utf16Le(const std::u16string& s)
{
    std::string out = "\xFF\xFE";
    // Works on UTF-16 code units, so a character outside the basic plane would come in as a
    // surrogate pair and be written as two units, each with its low byte first.
    for (char16_t c : s) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// Writes no byte-order mark, because encoding 2 of version 2.4 fixes the order as big endian:
// U+00C9 becomes 00 C9.
std::string Utf16Be(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        out += static_cast<char>(c >> 8);
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

// Inserts a zero after every 0xFF, as unsynchronisation does.
std::string Unsynchronise(const std::string& s)
{
    std::string out;
    for (char c : s) {
        out += c;
        // The cast matters where char is signed: there the byte 0xFF is -1 and would never equal
        // 0xFF. A byte-order mark FF FE comes out as FF 00 FE.
        if (static_cast<unsigned char>(c) == 0xFF)
            out += '\0';
    }
    return out;
}

// The fields wanted of a tag, the numbers 0 unless given.
TID3v2Fields Fields(std::string title, std::string author, std::string genre, std::string album,
                    std::string albumArtist = {}, int track = 0, int disc = 0, int year = 0)
{
    TID3v2Fields f;
    f.Title = std::move(title);
    f.Author = std::move(author);
    f.Genre = std::move(genre);
    f.Album = std::move(album);
    f.AlbumArtist = std::move(albumArtist);
    f.Track = track;
    f.Disc = disc;
    f.Year = year;
    return f;
}

} // namespace

// Compares all eight fields in each case, so a field the tag does not hold must come back empty or
// 0, and a frame read into the wrong field is noticed too.
TEST(ID3v2Tag, TitleAuthorAndGenreInEveryVersionAndEncoding)
{
    struct TCase {
        const char* Name;
        std::string Tag;
        TID3v2Fields Want;
    };
    const std::string ete = "\xC3\x89t\xC3\xA9";   // "Été" in UTF-8
    const std::u16string ete16 = u"\u00C9t\u00E9"; // the same in UTF-16
    // Mixes UTF-16 and Latin-1 frames in one tag, so the encoding has to be taken from each frame
    // and not from the tag. The two byte-order marks also supply the 0xFF bytes that the
    // unsynchronised case needs.
    const std::string v23Frames = Frame(3, "TIT2", 1, Utf16Le(ete16)) + Frame(3, "TPE1", 0, "Les Amis") +
                                  Frame(3, "TCON", 0, "(17)") + Frame(3, "TALB", 1, Utf16Le(u"Disc"));
    // The zeros go in after the frames are built, so the frame sizes still count the bytes before
    // insertion: TIT2 says 9 but now takes 10. A parser must remove the zeros before it steps from
    // frame to frame. The tag size, computed later by Tag, does include them.
    const std::string unsync = Unsynchronise(v23Frames);
    // 2.3 extended header: size 6, no flags, no padding size.
    const std::string extended = BigEndian(6, 4) + std::string(6, '\0');
    // The flag '\x80' marks an unsynchronised tag and '\x40' an extended header. A genre may be
    // text, "17" or "(17)"; 200 has no name and gives an empty genre. "03/12" yields 3, and a date
    // yields its leading year. "x", the two-digit year "87" and the overlong "1234567" each leave
    // 0. In titles the line break turns into a blank and the outer blanks go.
    const TCase cases[] = {
        {"2.3 UTF-16 title, numeric genre", Tag(3, v23Frames), Fields(ete, "Les Amis", "Rock", "Disc")},
        {"2.4 UTF-8",
         Tag(4, Frame(4, "TIT2", 3, ete) + Frame(4, "TPE1", 3, "Zo\xC3\xA9") + Frame(4, "TCON", 3, "Jazz") +
                    Frame(4, "TALB", 3, "L\xC3\xA0")),
         Fields(ete, "Zo\xC3\xA9", "Jazz", "L\xC3\xA0")},
        {"2.4 UTF-16BE", Tag(4, Frame(4, "TIT2", 2, Utf16Be(ete16))), Fields(ete, "", "", "")},
        {"2.2",
         Tag(2, Frame(2, "TT2", 0, "Old") + Frame(2, "TP1", 0, "Band") + Frame(2, "TCO", 0, "(0)")),
         Fields("Old", "Band", "Blues", "")},
        {"2.3 Latin-1 title", Tag(3, Frame(3, "TIT2", 0, "\xC9t\xE9")), Fields(ete, "", "", "")},
        {"2.3 unsynchronised", Tag(3, unsync, '\x80'), Fields(ete, "Les Amis", "Rock", "Disc")},
        {"2.3 extended header", Tag(3, extended + Frame(3, "TIT2", 0, "Ext"), '\x40'), Fields("Ext", "", "", "")},
        {"plain genre number", Tag(4, Frame(4, "TIT2", 0, "T") + Frame(4, "TCON", 0, "17")), Fields("T", "", "Rock", "")},
        {"genre number past the names",
         Tag(4, Frame(4, "TIT2", 0, "T") + Frame(4, "TCON", 0, "200")),
         Fields("T", "", "", "")},
        {"2.4 album artist, track and disc of a count, date",
         Tag(4, Frame(4, "TIT2", 3, "T") + Frame(4, "TPE2", 3, "Various") + Frame(4, "TRCK", 3, "03/12") +
                    Frame(4, "TPOS", 3, "2/2") + Frame(4, "TDRC", 3, "1987-05-01")),
         Fields("T", "", "", "", "Various", 3, 2, 1987)},
        {"2.3 year frame", Tag(3, Frame(3, "TIT2", 0, "T") + Frame(3, "TYER", 0, "2001") + Frame(3, "TRCK", 0, "7")),
         Fields("T", "", "", "", "", 7, 0, 2001)},
        {"numbers that are none", Tag(4, Frame(4, "TIT2", 0, "T") + Frame(4, "TRCK", 0, "x") +
                                          Frame(4, "TDRC", 0, "87") + Frame(4, "TPOS", 0, "1234567")),
         Fields("T", "", "", "")},
        {"genre numbers of the extended list", Tag(4, Frame(4, "TIT2", 0, "T") + Frame(4, "TCON", 0, "(86)")),
         Fields("T", "", "Latin", "")},
        {"no title: the other fields all the same", Tag(3, Frame(3, "TPE1", 0, "Only artist") + Frame(3, "TALB", 0, "LP")),
         Fields("", "Only artist", "", "LP")},
        {"line breaks and blanks", Tag(4, Frame(4, "TIT2", 0, "  Two\nLines ")), Fields("Two Lines", "", "", "")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto f = ParseID3v2Fields(c.Tag);
        // Stops the test before the dereferences below, since reading an empty optional is
        // undefined; the cases after it are then not run.
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->Title, c.Want.Title);
        EXPECT_EQ(f->Author, c.Want.Author);
        EXPECT_EQ(f->Genre, c.Want.Genre);
        EXPECT_EQ(f->Album, c.Want.Album);
        EXPECT_EQ(f->AlbumArtist, c.Want.AlbumArtist);
        EXPECT_EQ(f->Track, c.Want.Track);
        EXPECT_EQ(f->Disc, c.Want.Disc);
        EXPECT_EQ(f->Year, c.Want.Year);
    }
}

// Damage must not cost the fields that were read whole before it, while a tag that yields no field
// at all gives an empty optional and not a struct of empty strings.
TEST(ID3v2Tag, NoFieldsNoTagAndDamagedTagsGiveNothingOrWhatIsWhole)
{
    const std::string title = Frame(3, "TIT2", 0, "Whole");
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Title; // nullptr: no fields
    };
    // The tag's own size is right here; only the second frame lies, claiming 0x7FFFFFF0 bytes with
    // a single one present. The title in front of it must survive.
    std::string hugeFrame = Tag(3, title + "TPE1" + BigEndian(0x7FFFFFF0, 4) + std::string(2, '\0') + "x");
    std::string badSize = Tag(3, title);
    // Index 6 is the first size byte, after "ID3", two version bytes and the flags. 0x7F keeps the
    // top bit clear, so the size stays well formed and is merely far larger than the 42 bytes
    // given.
    badSize[6] = '\x7F'; // the tag claims about 256 MiB
    // Version 2.4 defines the encodings 0 to 3, so 9 makes the only frame unreadable.
    std::string badEncoding = Tag(4, Frame(4, "TIT2", 9, "???"));
    const TCase cases[] = {
        {"empty title", Tag(3, Frame(3, "TIT2", 0, "")), nullptr},
        {"no tag", "\xFF\xFB\x90\x64" + std::string(400, '\0'), nullptr},
        {"too short", "ID3\x03", nullptr},
        {"frame longer than the tag", hugeFrame, "Whole"},
        {"size past the end", badSize, "Whole"},
        {"unknown text encoding", badEncoding, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto f = ParseID3v2Fields(c.Bytes);
        // With no fields expected there is nothing to dereference, so the case ends here.
        if (!c.Title) {
            EXPECT_FALSE(f.has_value());
            continue;
        }
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->Title, c.Title);
    }
}

TEST(ID3v2Tag, FooterFlagCountsFromVersion24ForTheReaderAndTheAnalysisAlike)
{
    // A tag with the footer flag (0x10) and a title, then an MPEG-1 Layer III
    // frame (128 kbit/s, 44100 Hz, 417 bytes) right where the tag ends. In
    // version 2.3 the flag means no footer; in 2.4 ten footer bytes follow.
    TTempDir dir;
    for (const int version : {3, 4}) {
        std::string tag = Tag(version, Frame(version, "TIT2", 0, "Song"), 0x10);
        // Must be taken before the footer is added, because the size field leaves out header and
        // footer alike. Here it is 31: a 15-byte frame and 16 bytes of padding.
        const size_t body = tag.size() - 10;
        // The length 6 is given because the literal holds a zero byte, at which a plain C string
        // would end. The footer repeats version, flags and size under the reversed mark "3DI".
        if (version == 4)
            tag += std::string("3DI\x04\x00\x10", 6) + SyncSafe(body);
        const std::string file = dir.File("v" + std::to_string(version) + ".mp3");
        WriteBytes(file, tag + std::string("\xFF\xFB\x90\x64", 4) + std::string(1000, '\0'));
        SCOPED_TRACE(version);

        const auto* head = reinterpret_cast<const unsigned char*>(tag.data());
        // The result covers the whole tag: 41 bytes for version 3, and 51 for version 4 with its
        // footer.
        EXPECT_EQ(ID3v2TagSize(head, tag.size()), tag.size());
        const auto fields = ReadID3v2Fields(file);
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->Title, "Song");
        TMPEGData d;
        // The analysis has to find the frame behind the tag by the same reckoning; both versions
        // must give the same bit rate and sampling rate.
        ASSERT_EQ(AnalyzeMPEGFile(d, file), 0);
        EXPECT_EQ(d.BitRate, 128);
        EXPECT_EQ(d.SamplingRate, 44100);
    }
}

TEST(ID3v2Tag, ReadsTheTagAtTheStartOfARealFile)
{
    TTempDir dir;
    // lame's own ID3v2.3 tag with a UTF-16 title and no ID3v1 tag.
    const auto lame = ReadID3v2Fields(MediaFixture("id3v2-utf16-m1-cbr128.mp3"));
    ASSERT_TRUE(lame.has_value());
    EXPECT_FALSE(lame->Title.empty());

    // A hand-made 2.4 tag in front of a plain MPEG stream.
    TBytes bytes = ReadBytes<TBytes>(MediaFixture("m1-l3-cbr128-js.mp3"));
    const std::string tag = Tag(4, Frame(4, "TIT2", 3, "Front") + Frame(4, "TCON", 3, "(8)"));
    // The stream itself stays unchanged behind the tag. The same fixture without it gives no
    // fields further down, so title and genre can come only from these inserted bytes.
    bytes.insert(bytes.begin(), tag.begin(), tag.end());
    WriteBytes(dir.File("front.mp3"), bytes);
    const auto f = ReadID3v2Fields(dir.File("front.mp3"));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->Title, "Front");
    EXPECT_EQ(f->Genre, "Jazz");

    EXPECT_FALSE(ReadID3v2Fields(MediaFixture("m1-l3-cbr128-js.mp3")).has_value());
    EXPECT_FALSE(ReadID3v2Fields(dir.Path()).has_value()); // a folder has no tag
    EXPECT_FALSE(ReadID3v2Fields(dir.File("missing.mp3")).has_value());
}

// Without a charset, bytes that are valid UTF-8 are kept and others are read as Latin-1; a named
// charset is used for the conversion, and an unknown name falls back to Latin-1.
TEST(TagText, EightBitTextBecomesUtf8)
{
    struct TCase {
        const char* Name;
        std::string Bytes, Charset, Want;
    };
    // C0 AF is an overlong slash and E2 82 lacks its third byte, so both are converted byte by
    // byte as Latin-1: E2 becomes C3 A2. Byte 98 has no meaning in CP1251 and turns into U+FFFD,
    // the bytes EF BF BD, while its neighbours are kept.
    const TCase cases[] = {
        {"ASCII", "Plain", "", "Plain"},
        {"valid UTF-8 kept", "\xC3\x89t\xC3\xA9", "", "\xC3\x89t\xC3\xA9"},
        {"Latin-1 converted", "\xC9t\xE9", "", "\xC3\x89t\xC3\xA9"},
        {"overlong form is no UTF-8", "\xC0\xAF", "", "\xC3\x80\xC2\xAF"},
        {"cut sequence is no UTF-8", "ab\xE2\x82", "", "ab\xC3\xA2\xC2\x82"},
        {"CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "CP1251",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},                     // "Привет"
        {"ISO-8859-7", "\xE1\xE2\xE3", "ISO-8859-7", "\xCE\xB1\xCE\xB2\xCE\xB3"}, // "αβγ"
        {"unknown charset falls back", "\xC9t\xE9", "NO-SUCH-SET", "\xC3\x89t\xC3\xA9"},
        {"byte undefined in the set", "a\x98z", "CP1251", "a\xEF\xBF\xBDz"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string got = TagTextToUtf8(c.Bytes, c.Charset);
        EXPECT_EQ(got, c.Want);
        EXPECT_TRUE(IsValidUtf8(got));
    }
    // The empty name counts as known, as it stands for the default handling.
    EXPECT_TRUE(IsKnownCharset(""));
    EXPECT_TRUE(IsKnownCharset("CP1251"));
    EXPECT_FALSE(IsKnownCharset("NO-SUCH-SET"));
}

namespace {

// An ID3v1 tag: 128 bytes at the file's end.
std::string ID3v1(const std::string& title, const std::string& artist, unsigned char genre,
                  const std::string& album = {})
{
    std::string t = "TAG";
    auto field = [&t](const std::string& s, size_t n) {
        // Cuts a long text to n bytes and fills a short one with zeros, so the later fields keep
        // their places: "One" gets 27 zeros.
        t += s.substr(0, n) + std::string(n - std::min(n, s.size()), '\0');
    };
    field(title, 30);
    field(artist, 30);
    field(album, 30);
    // Year and comment are left blank as one run of 34 zeros. With the mark, three texts of 30 and
    // the genre byte this makes 3 + 90 + 34 + 1 = 128.
    field("", 4 + 30);
    t += static_cast<char>(genre);
    return t;
}

} // namespace

// The choice is made field by field: a text from ID3v2 wins, ID3v1 fills what is missing, and a
// title found in neither is the file's name without its extension. The genre becomes the first
// folder, "Other" when no tag names one. Song import and the entry page must agree on all this.
TEST(ImportTags, EachFieldComesFromTheRicherTagThatHoldsIt)
{
    TTempDir dir;
    const TBytes stream = ReadBytes<TBytes>(MediaFixture("m1-l3-cbr128-js.mp3"));
    // Each file is a real stream with optional tags around it, so the play time can be worked out
    // whatever the tags hold. The path is returned for direct use in the case table.
    auto make = [&](const std::string& name, const std::string& front, const std::string& back) {
        std::string bytes = front + std::string(stream.begin(), stream.end()) + back;
        WriteBytes(dir.File(name), bytes);
        return dir.File(name);
    };
    const std::string ete = "\xC3\x89t\xC3\xA9";
    const std::string v24 =
        Tag(4, Frame(4, "TIT2", 3, ete) + Frame(4, "TPE1", 3, "Zo\xC3\xA9") + Frame(4, "TCON", 3, "(8)"));
    // Encoding 9 leaves this tag without a usable field, so the import must act as if there were
    // no ID3v2 tag.
    std::string damaged = Tag(3, Frame(3, "TIT2", 9, "x"));
    // What an encoder writes where ID3v1 cannot hold the letters: "?".
    const std::string cjk = make("cjk.mp3",
                                 Tag(3, Frame(3, "TIT2", 1, Utf16Le(u"夜の歌")) +
                                            Frame(3, "TPE1", 1, Utf16Le(u"坂本 Quartet"))),
                                 ID3v1("???", "?? Quartet", 8, "Night"));
    const std::string cyrillic =
        make("ru2.mp3", Tag(4, Frame(4, "TIT2", 3, "Зима") + Frame(4, "TPE1", 3, "Сергей Волков") +
                               Frame(4, "TALB", 3, "Времена")),
             ID3v1("????", "?????? ??????", 17, "???????"));
    // At 39 bytes it does not fit into ID3v1, whose copy ends after "Thi"; the full text in the
    // result shows that ID3v2 was used.
    const std::string longAlbum = "An Album Title Longer Than Thirty Bytes";
    struct TCase {
        const char* Name;
        std::string Path;
        TTagOptions Options;
        std::string Title, Author, Album, Folder;
    };
    // In the options the first value turns ID3v2 reading on or off and the second names the
    // charset for ID3v1 text. The order of the cases matters: the last one reads ru.mp3, which the
    // case before it writes, and a braced list is evaluated from first to last.
    const TCase cases[] = {
        {"ID3v1 only", make("v1.mp3", "", ID3v1("One", "Two", 17, "Three")), {}, "One", "Two", "Three", "Rock"},
        {"lame: ID3v2.3 UTF-16 only", MediaFixture("id3v2-utf16-m2-cbr64-22k.mp3"), {}, "Ende", "", "", "Other"},
        {"lame: both tags, the same texts",
         MediaFixture("id3v2-utf16-m1-cbr128.mp3"),
         {},
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "\xC3\x84rzte",
         "\xC3\x96lbaum",
         "Pop"},
        {"both: CJK in ID3v2, ID3v1 fills album and genre", cjk, {}, "夜の歌", "坂本 Quartet", "Night", "Jazz"},
        {"both: Cyrillic in ID3v2", cyrillic, {}, "Зима", "Сергей Волков", "Времена", "Rock"},
        {"ID3V2 off: ID3v1 alone", cyrillic, {false, ""}, "????", "?????? ??????", "???????", "Rock"},
        {"ID3v2 without title: its other fields, the title from ID3v1",
         make("notitle.mp3", Tag(3, Frame(3, "TPE1", 0, "Band") + Frame(3, "TCON", 0, "Techno")),
              ID3v1("V1 Title", "V1 Band", 17, "V1 Album")),
         {},
         "V1 Title",
         "Band",
         "V1 Album",
         "Techno"},
        {"ID3v2 without title and no ID3v1: the file's name",
         make("bare.mp3", Tag(3, Frame(3, "TPE1", 0, "Band") + Frame(3, "TALB", 0, "LP")), ""),
         {},
         "bare",
         "Band",
         "LP",
         "Other"},
        {"TALB longer than ID3v1's 30 bytes",
         make("album.mp3", Tag(4, Frame(4, "TALB", 3, longAlbum)), ID3v1("T", "A", 17, longAlbum)),
         {},
         "T",
         "A",
         longAlbum,
         "Rock"},
        {"2.4 UTF-8 with numeric genre", make("v24.mp3", v24, ""), {}, ete, "Zo\xC3\xA9", "", "Jazz"},
        {"2.2",
         make("v22.mp3", Tag(2, Frame(2, "TT2", 0, "Old") + Frame(2, "TCO", 0, "Techno")), ""),
         {},
         "Old",
         "",
         "",
         "Techno"},
        {"ID3V2 off, ID3v2 only: the file's name", make("off.mp3", v24, ""), {false, ""}, "off", "", "", "Other"},
        {"damaged ID3v2 falls back to the file name", make("damaged.mp3", damaged, ""), {}, "damaged", "", "", "Other"},
        {"damaged ID3v2 falls back to ID3v1",
         make("both.mp3", damaged, ID3v1("One", "Two", 17)),
         {},
         "One",
         "Two",
         "",
         "Rock"},
        {"CP1251 ID3v1 title",
         make("ru.mp3", "", ID3v1("\xCF\xF0\xE8\xE2\xE5\xF2", "\xC0\xE1\xE2", 17)),
         {true, "CP1251"},
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         "\xD0\x90\xD0\xB1\xD0\xB2",
         "",
         "Rock"},
        {"the same title read as Latin-1 by default",
         dir.File("ru.mp3"),
         {},
         "\xC3\x8F\xC3\xB0\xC3\xA8\xC3\xA2\xC3\xA5\xC3\xB2",
         "\xC3\x80\xC3\xA1\xC3\xA2",
         "",
         "Rock"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The folder path passed is empty, which leaves the first folder to be filled from the
        // genre.
        const TSong song = SongFromFile(c.Path, TFolderPath{}, c.Options).Song;
        EXPECT_EQ(song.Title, c.Title);
        EXPECT_EQ(song.Author, c.Author);
        EXPECT_EQ(song.Album, c.Album);
        EXPECT_EQ(song.Folder[0], c.Folder);
        EXPECT_FALSE(song.Info.empty()); // the play time is still our analysis'
        // The Add page shows the same fields.
        TEntryPage page;
        // Page and tag reader are new in each round, so no text of an earlier case can stand in
        // for one that was not filled.
        TID3v1Tag mp3;
        FillEntryFromFile(page, mp3, c.Path, TFolderPath{}, c.Options);
        EXPECT_EQ(page.Field[efTitle], c.Title);
        EXPECT_EQ(page.Field[efAuthor], c.Author);
        EXPECT_EQ(page.Field[efFolder1], c.Folder);
    }
}

// With arranging on, genre, artist and album become the three folder levels. The album artist
// takes the middle level if the tag has one; otherwise the lead artist does.
TEST(ImportTags, ArrangeFilesByTheAlbumArtistWhereThereIsOne)
{
    TTempDir dir;
    const TBytes stream = ReadBytes<TBytes>(MediaFixture("m1-l3-cbr128-js.mp3"));
    // The third value turns arranging on; ID3v2 reading stays on, and no charset is named.
    const TTagOptions arrange{true, "", true};
    struct TCase {
        std::string Frames, Folder2;
    } cases[] = {
        {Frame(4, "TPE1", 3, "Guest") + Frame(4, "TPE2", 3, "Various") + Frame(4, "TALB", 3, "Hits"), "Various"},
        {Frame(4, "TPE1", 3, "Guest") + Frame(4, "TALB", 3, "Hits"), "Guest"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Folder2);
        // The expected folder also names the file, so the two cases do not overwrite each other.
        const std::string file = dir.File(c.Folder2 + ".mp3");
        WriteBytes(file, Tag(4, Frame(4, "TIT2", 3, "T") + Frame(4, "TCON", 3, "Pop") + c.Frames) +
                             std::string(stream.begin(), stream.end()));
        const TSong song = SongFromFile(file, TFolderPath{}, arrange).Song;
        // The album artist affects only the folder: the song's author stays "Guest" even where the
        // second folder is "Various".
        EXPECT_EQ(song.Author, "Guest");
        EXPECT_EQ(song.Folder[0], "Pop");
        EXPECT_EQ(song.Folder[1], c.Folder2);
        EXPECT_EQ(song.Folder[2], "Hits");
    }
}
