/*
 * Turns the text of a CUE sheet into tracks, and the tracks into time spans of one audio file.
 * ParseCueSheet brings the text to UTF-8, cuts it into lines and words and feeds them to
 * TSheetReader, which fills the last track in its list until the next TRACK line. What is wrong
 * with the sheet is gathered as text in Problems, and reading goes on to the end. CueSpansOfFile
 * then works on the finished sheet, taking a track's end from the start of the one that follows.
 */
#include "media/CueSheet.h"

#include "common/Charset.h"
#include "common/Text.h"
#include "common/Translate.h"

#include <cctype>

namespace zarlo {

namespace {

// The words of a line: blanks between, a quoted word taken whole (without
// its quotes; an unclosed quote runs to the line's end).
std::vector<std::string> LineWords(std::string_view line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            // In TITLE "My Song" the quotes are at 6 and 14, so the word is the 14 - 6 - 1 = 7
            // characters between them. Empty quotes still give a word, an empty one, so TITLE ""
            // counts as having a value.
            word = line.substr(i + 1, (end == std::string_view::npos ? line.size() : end) - i - 1);
            i = end == std::string_view::npos ? line.size() : end + 1;
        } else {
            const size_t end = line.find_first_of(" \t", i);
            word = line.substr(i, (end == std::string_view::npos ? line.size() : end) - i);
            i = end == std::string_view::npos ? line.size() : end;
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string Upper(std::string word)
{
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

// "mm:ss:ff" as a frame count; -1 when it is no time.
int64_t CueTime(const std::string& text)
{
    // 03:25:40 gives (3 * 60 + 25) * 75 + 40 = 15415. Minutes may go past 59, but a part has at
    // most six digits, which keeps the sum far inside 64 bits. A colon needs digits before it, so
    // 1::2 is refused.
    int64_t parts[3] = {0, 0, 0};
    int part = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c == ':' && part < 2 && digits > 0) {
            ++part;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 6) {
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits;
        } else {
            return -1;
        }
    }
    if (part != 2 || digits == 0 || parts[1] >= 60 || parts[2] >= CueFramesPerSecond)
        return -1;
    return (parts[0] * 60 + parts[1]) * CueFramesPerSecond + parts[2];
}

int TrackNumber(const std::string& text)
{
    if (text.empty() || text.size() > 3)
        return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

struct TSheetReader {
    TCueSheet Sheet;
    int64_t Index0 = -1; // INDEX 00 of the track being read

    void Problem(const std::string& text) { Sheet.Problems.push_back(text); }

    void Line(const std::vector<std::string>& w)
    {
        const std::string command = Upper(w[0]);
        TCueTrack* track = Sheet.Tracks.empty() ? nullptr : &Sheet.Tracks.back();
        if (command == "FILE" && w.size() >= 2) {
            Sheet.Files.push_back(w[1]);
        } else if (command == "TRACK" && w.size() >= 2) {
            // Must run before the new track is added, since EndTrack looks at the last one in the
            // list. track must not be used after the push_back below, which may move the tracks.
            EndTrack();
            if (Sheet.Files.empty())
                Problem(FillIn(Tr("Zarlo", "Track %1 comes before any FILE line."), {w[1]}));
            TCueTrack next;
            next.Number = TrackNumber(w[1]);
            next.File = Sheet.Files.empty() ? std::string() : Sheet.Files.back();
            Sheet.Tracks.push_back(std::move(next));
            Index0 = -1;
        } else if ((command == "TITLE" || command == "PERFORMER") && w.size() >= 2) {
            // Before the first TRACK line these belong to the album, after it to the track being
            // read; a repeated line replaces the earlier value.
            std::string& field = command == "TITLE" ? (track ? track->Title : Sheet.Title)
                                                    : (track ? track->Performer : Sheet.Performer);
            field = w[1];
        } else if (command == "REM" && w.size() >= 3 && Upper(w[1]) == "GENRE") {
            Sheet.Genre = w[2];
        } else if (command == "INDEX" && w.size() >= 3 && track) {
            Index(*track, w[1], CueTime(w[2]));
        }
    }

    void Index(TCueTrack& track, const std::string& number, int64_t frame)
    {
        const std::string name = std::to_string(track.Number);
        if (frame < 0) {
            Problem(FillIn(Tr("Zarlo", "Track %1 has an index that is no time."), {name}));
            return;
        }
        const int index = TrackNumber(number);
        // TrackNumber also gives 0 for a word such as xx, so the text itself is searched for
        // anything other than zeros. Of several INDEX 01 lines the first with a valid time holds
        // and later ones are ignored.
        if (index == 0 && number.find_first_not_of('0') == std::string::npos)
            Index0 = frame;
        else if (index == 1 && track.StartFrame < 0)
            track.StartFrame = frame;
        else
            return;
        if (Index0 >= 0 && track.StartFrame >= 0 && Index0 > track.StartFrame)
            Problem(FillIn(Tr("Zarlo", "The indexes of track %1 are out of order."), {name}));
    }

    // Checks the track just read against the one before it in its file.
    void EndTrack()
    {
        if (Sheet.Tracks.empty())
            return;
        const TCueTrack& last = Sheet.Tracks.back();
        const std::string name = std::to_string(last.Number);
        if (last.StartFrame < 0) {
            Problem(FillIn(Tr("Zarlo", "Track %1 has no INDEX 01 line."), {name}));
            return;
        }
        if (Sheet.Tracks.size() >= 2) {
            const TCueTrack& before = Sheet.Tracks[Sheet.Tracks.size() - 2];
            // Equal starts are refused too, as the earlier track would have no length. Starts are
            // compared only within one file, since times count from the start of each file.
            if (before.File == last.File && before.StartFrame >= 0 && last.StartFrame <= before.StartFrame)
                Problem(FillIn(Tr("Zarlo", "The indexes of track %1 are out of order."), {name}));
        }
    }
};

} // namespace

TCueSheet ParseCueSheet(std::string_view text, const std::string& charset)
{
    TSheetReader reader;
    std::string converted;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    } else if (!IsValidUtf8(text)) {
        std::optional<std::string> utf8 = ConvertToUtf8(text, CanConvertFrom(charset) ? charset : "CP1252");
        // text becomes a view into converted, which therefore has to stay alive and unchanged
        // until the last line is read.
        converted = utf8 ? std::move(*utf8) : Latin1ToUtf8(text);
        text = converted;
        reader.Sheet.Converted = true;
    }
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::vector<std::string> words = LineWords(text.substr(pos, end - pos));
        pos = end + 1;
        if (!words.empty())
            reader.Line(words);
    }
    // No TRACK line follows the last track, so its check is made here.
    reader.EndTrack();
    TCueSheet& sheet = reader.Sheet;
    // Replaces the list, since without a FILE line each track has already added a problem with the
    // same cause.
    if (sheet.Files.empty())
        sheet.Problems = {Tr("Zarlo", "The sheet has no FILE line.")};
    else if (sheet.Tracks.empty())
        sheet.Problems.push_back(Tr("Zarlo", "The sheet has no TRACK line."));
    return std::move(reader.Sheet);
}

std::vector<TCueSpan> CueSpansOfFile(const TCueSheet& sheet, const std::string& file)
{
    std::vector<TCueSpan> spans;
    for (size_t i = 0; i < sheet.Tracks.size(); ++i) {
        const TCueTrack& t = sheet.Tracks[i];
        if (t.File != file || t.StartFrame < 0)
            continue;
        // With starts at frames 0 and 15415 in one file the spans are 0 to 205533 and 205533 to 0,
        // the file's end. Track points into sheet, which must outlive the spans unchanged.
        const bool nextInFile = i + 1 < sheet.Tracks.size() && sheet.Tracks[i + 1].File == file;
        spans.push_back({&t, CueFrameMs(t.StartFrame), nextInFile ? CueFrameMs(sheet.Tracks[i + 1].StartFrame) : 0});
    }
    return spans;
}

} // namespace zarlo
