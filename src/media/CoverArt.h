// A song's cover picture: the picture embedded in the song file, else a
// picture file beside it, else none. The picture stays the bytes it was
// stored as (JPEG, PNG, WebP...); decoding and scaling are the window's
// business. Plain C++ (TagLib reads the embedded pictures), safe on any
// thread; nothing here keeps state.
//
// The order, as the help page tells it:
//  1. embedded: ID3v2 APIC frames (in MP3, WAV and AIFF files): the front
//     cover, else the first picture; FLAC picture blocks and Ogg
//     METADATA_BLOCK_PICTURE comments (Vorbis, Opus, Ogg FLAC): the front
//     cover, else the first; the MP4 "covr" item: its first picture; an APE
//     tag (WavPack, Monkey's Audio, MP3): "Cover Art (Front)", else the
//     first other "Cover Art" item;
//  2. beside the song, in its folder: cover, folder, front, albumart (in
//     that order of names), each as .jpg, .jpeg, .png, .webp (in that
//     order), in any letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarlo {

enum class TCoverSource { None, Embedded, Beside };

struct TCoverPicture {
    TCoverSource Source = TCoverSource::None;
    std::string Bytes; // the picture as stored; empty for None
    std::string File;  // Beside: the picture file's path
};

// The picture embedded in the song file, as listed above; none when the
// file has none, cannot be read, or is no kind TagLib knows (TagLib picks
// the kind by the name's extension).
std::optional<std::string> EmbeddedCoverPicture(const std::string& songPath);

// The path of the first picture file beside the song, in the order above
// ("" for none). Only regular files count (a folder named cover.jpg is
// none); where two names differ only in letter case, the one first in byte
// order is taken. songPath need not exist.
std::string CoverFileBeside(const std::string& songPath);

// The song's cover: embedded, else beside, else none. A beside file that
// cannot be read counts as none. Never throws.
TCoverPicture FindCover(const std::string& songPath);

// The kind of a picture from its first bytes, as a file name extension:
// "jpg", "png", "webp", "gif", "bmp"; "" when the bytes are none of them.
std::string_view PictureExtension(std::string_view bytes) noexcept;

// The folder of cached cover files, with its trailing separator:
// $XDG_CACHE_HOME/zarlo/covers/ when XDG_CACHE_HOME is an absolute path,
// else $HOME/.cache/zarlo/covers/; "" when neither is known.
std::string CoverCacheFolder();

// The picture stored in folder (made where missing, with its parents) as
// "<SHA-256 of the bytes in hex>.<PictureExtension>" ("pic" for an unknown
// kind): songs with the same picture share one file, and a file already
// there is kept as it is. Returns the file's path. A failure throws
// TFileError with the system's text.
std::string StoreCoverPicture(std::string_view bytes, const std::string& folder);

} // namespace zarlo
