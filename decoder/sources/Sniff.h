// Which container a file's first bytes show: the choice of the source that
// opens it is made by content, not by name. A pure function over a buffer,
// so that it can be fuzzed on its own.
#pragma once

#include <cstddef>

namespace zarlo::elamp {

enum class TContainer { Unknown, Flac, OggFlac, OggVorbis, OggOpus, Riff, Aiff, WavPack, Mp4 };

// The bytes needed to tell every container (an Ogg page's header and its
// first packet's start, after an ID3v2 tag's header).
constexpr std::size_t SniffBytes = 512;

// The container of a stream starting with data[0, len): a FLAC stream
// (after an ID3v2 tag too), Ogg with the first packet's codec, RIFF WAVE,
// FORM AIFF/AIFC, WavPack, an MP4 "ftyp" box; Unknown for anything else
// (MPEG audio among it).
TContainer SniffContainer(const unsigned char* data, std::size_t len);

} // namespace zarlo::elamp
