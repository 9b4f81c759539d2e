/*
 * Finds out why a song did not play and words it for the user. UnplayableSongText diagnoses the
 * file afresh and turns the fault into a reason, keeping the decoder's text when the file shows no
 * fault. The checks run from a stat to a parse of the frames, and the first to fail decides.
 */
#include "player/SongFileCheck.h"

#include "common/Translate.h"
#include "media/MpegAnalysis.h"
#include "media/SongKind.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace zarlo {

TSongFileDiagnosis DiagnoseSongFile(const std::string& path)
{
    struct stat st {};
    // Follows symbolic links, so a link whose target is gone counts as Missing.
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR || path.empty())
            return {TSongFileFault::Missing, 0};
        return {TSongFileFault::Unreadable, errno};
    }
    // Tested before fopen, because opening a pipe for reading would block until something opens it
    // for writing.
    if (!S_ISREG(st.st_mode))
        return {TSongFileFault::NotRegular, 0};
    // stat succeeds even without read permission on the file, so it is opened to find out.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return {TSongFileFault::Unreadable, errno};
    std::fclose(f);
    if (st.st_size == 0)
        return {TSongFileFault::Empty, 0};
    // Only an MP3 file is looked into: a song of another kind is its own
    // decoder's to judge, and its reason stands.
    TMPEGData data;
    if (HasMp3Name(path) && AnalyzeMPEGFile(data, path) == -1)
        return {TSongFileFault::NoMpegStream, 0};
    return {};
}

std::string MissingSongText(const std::string& path)
{
    return FillIn(Tr("Player", "The song file \"%1\" was not found."), {path});
}

std::string UnplayableSongText(const std::string& path, const std::string& decoderText)
{
    const TSongFileDiagnosis diagnosis = DiagnoseSongFile(path);
    std::string reason = decoderText;
    switch (diagnosis.Fault) {
    case TSongFileFault::Missing:
        return MissingSongText(path);
    case TSongFileFault::NotRegular:
        reason = Tr("Player", "it is not a regular file");
        break;
    case TSongFileFault::Unreadable:
        reason = std::strerror(diagnosis.Error);
        break;
    case TSongFileFault::Empty:
        reason = Tr("Player", "it is empty");
        break;
    case TSongFileFault::NoMpegStream:
        reason = Tr("Player", "it holds no MP3 stream");
        break;
    case TSongFileFault::None:
        break;
    }
    return FillIn(Tr("Player", "The song file \"%1\" cannot be played: %2."), {path, reason});
}

} // namespace zarlo
