// Ratings in song files' tags: the ID3v2 POPM frame of an MP3 file (its
// rating byte on the common scale: 1, 64, 128, 196 and 255 for one to five
// stars) and the FMPS_RATING (0.0 to 1.0) and RATING (0 to 100) fields of
// Vorbis comments (FLAC, Ogg Vorbis, Opus) and alike, read and written with
// TagLib. Plain C++, no Qt; any thread.
#pragma once

#include <string>
#include <string_view>

namespace zarlo {

// Stars (0..5) of a POPM rating byte, and the byte written for stars.
int StarsOfPopmByte(int byte) noexcept;
int PopmByteOfStars(int stars) noexcept;
// Stars of an FMPS_RATING text (a number from 0 to 1) or a RATING text (0 to
// 100, or 1 to 5 as some taggers write it); 0 for a text that is no number.
int StarsOfFmpsRating(std::string_view text) noexcept;
int StarsOfRatingField(std::string_view text) noexcept;

// The stars a song file's tags give it: its POPM frame (the first one) for
// MP3, else FMPS_RATING, else RATING; 0 when it has none or the file cannot
// be read as a song by TagLib. Never throws.
int ReadRatingTag(const std::string& path);

// Writes stars (0..5) into the file's tags as above, in place, keeping every
// other frame and field; 0 takes the rating out. False when the file cannot
// be read or written. The program itself writes ratings through the tag
// writer (media/TagWrite.h: TTagChanges::Rating, WriteRating), which goes
// through a journal; this one writes the file directly.
bool WriteRatingTag(const std::string& path, int stars);

} // namespace zarlo
