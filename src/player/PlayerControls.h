// The player panel's controls as another program on the desktop uses them
// (the media keys, the desktop's sound menu): the four buttons, the two
// sliders and what the panel shows, plus raising and closing the window.
// Plain C++; the window implements it, the desktop side only calls it.
// Nothing here throws: a command that fails is reported by the window as
// the click's failure would be; a question that cannot be answered gets the
// answer for no song.
#pragma once

#include <cstdint>
#include <string>

namespace zarlo {

enum class TPlayState { Stopped, Playing, Paused };

// The song the built-in player has open.
struct TSongShown {
    std::string Title;
    std::string Author;
    std::string Path; // the file being played
    std::int64_t LengthMs = 0;
    int Number = 0; // a new number for each song started
    // What the library knows of the song (empty or 0 when nothing).
    std::string Album, AlbumArtist, Genre;
    int Track = 0, Disc = 0;
};

class IPlayerControls {
public:
    // Playing or Paused only while the built-in player has a song open.
    virtual TPlayState State() = 0;
    virtual TSongShown Song() = 0;
    virtual std::int64_t PositionMs() = 0;
    // The built-in player is there (its module loaded).
    virtual bool HasPlayer() = 0;
    // Queue or random play runs: Next song has somewhere to go.
    virtual bool ContinuousPlay() = 0;
    // The position slider takes the hand (a song open in the built-in player).
    virtual bool CanMove() = 0;

    // The panel's four buttons: Play, Pause/Resume, Stop, Next song; and
    // the song before (or the song open from its start).
    virtual void Play() = 0;
    virtual void PauseResume() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    // The position slider (whole seconds) dragged to that value and let go.
    virtual void MoveTo(int seconds) = 0;
    virtual int Volume() = 0;              // the volume slider, 0..65535
    virtual void SetVolume(int value) = 0; // the volume slider moved there

    virtual void Raise() = 0; // shows the window in front
    // Closes the window the normal way, from the event loop once the caller
    // has returned: the question before unsaved changes go holds no caller.
    virtual void Quit() = 0;

    // The cover of the song open, as a picture file in the cover cache
    // folder; "" while there is none (or it is still being read).
    virtual std::string CoverFile() { return {}; }

protected:
    ~IPlayerControls() = default;
};

// The volume slider's 0..65535 as the fraction 0..1 other programs use, and
// back (rounded, clamped; not a number gives -1: no value).
double VolumeFraction(int sliderValue);
int VolumeSliderValue(double fraction);
// The position slider holds whole seconds: a place in microseconds to the
// slider's value (rounded to the nearest second, never below 0).
int PositionSliderValue(std::int64_t microseconds);

} // namespace zarlo
