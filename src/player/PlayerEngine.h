// The player engine: drives the decoder module elamp.esp through its 41
// entry points (ElSEntryPoints.h) and turns failures into TElSException.
//
// Threads: every operation and property is used from one thread, the one
// that owns the player (the user-interface thread). The output events
// (OnOutput, OnOutputInit, OnOutputDone) and, while playing in callback
// input mode, the input events run on the module's playing thread; they
// must only do work that is safe there. Set the handlers while nothing
// plays. The engine takes no lock and allocates nothing on that path.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "decoder/api/ElSEntryPoints.h"
#include "common/Translate.h"
#include "player/ModuleLoader.h"

namespace zarlo {

// The engine's texts, indexed by failure code (esErrNone .. esErrNoDecoder).
extern const std::array<const char*, esErrNoDecoder + 1> EngineMessages;
// Thread priority numbers for the seven levels, idle .. time critical.
extern const std::array<int, 7> EnginePriorities;

// A failure of the engine or the module, with its code (ElSEntryPoints.h).
// esErrNotLoaded (module not loadable or incomplete) and esErrNoDecoder come
// from the engine; the others are what the module's ESLastError reported.
class TElSException : public std::exception {
public:
    explicit TElSException(std::uint8_t code) noexcept : FErrorCode(code) {}
    std::uint8_t ErrorCode() const noexcept { return FErrorCode; }
    // EngineMessages[code]; "Unknown decoder error" for a code above 11.
    const char* what() const noexcept override;
    // what() in the user's language.
    std::string Text() const { return Tr("Engine", what()); }

private:
    std::uint8_t FErrorCode;
};

class TElPlayer;

// Loudness levelling from a song's ReplayGain values (ESSetGainMode's
// numbers).
enum class TGainMode { Off = 0, Track = 1, Album = 2 };

// Event types; the last bool& is the success value the module receives.
using TElSOutputEvent = std::function<void(TElPlayer& Sender, const void* SampleData, int SBits, int Channels,
                                           int SampleRate, int Size, bool& Success)>;
using TElSOutputActionEvent = std::function<void(TElPlayer& Sender, bool& Success)>;
using TInputOpenEvent = std::function<void(TElPlayer& Sender, std::int32_t& UserData, bool& CanSetPos, bool& Success)>;
using TInputCloseEvent = std::function<void(TElPlayer& Sender, std::int32_t UserData, bool& Success)>;
using TInputGetSizeEvent =
    std::function<void(TElPlayer& Sender, std::int32_t UserData, std::int32_t& Size, bool& Success)>;
using TInputSeekEvent = std::function<void(TElPlayer& Sender, std::int32_t UserData, std::int32_t& NewPos,
                                           std::int32_t SeekMode, bool& Success)>;
using TInputReadEvent = std::function<void(TElPlayer& Sender, std::int32_t UserData, void* Buffer,
                                           std::int32_t BytesToRead, std::int32_t& BytesRead, bool& Success)>;

// One player over one decoder module.
//
// Failures. Operations (CheckOperation): code 11 without a decoder; when the
// module fails, LastError takes ESLastError and the code is raised only when
// it is above 0 (otherwise the operation returns quietly, a value -1).
// Settings (CheckSetting): without a decoder only stored; with one, the
// module is called, the value stored on success, and on failure ESLastError
// is raised whatever it is (0 gives "No error") and the old value stays.
class TElPlayer {
public:
    TElPlayer();
    virtual ~TElPlayer();
    TElPlayer(const TElPlayer&) = delete;
    TElPlayer& operator=(const TElPlayer&) = delete;

    // Full file name of the decoder module (plain field).
    std::string PathToDLL;

    // Loads PathToDLL, resolves the 41 entry points, checks the module's
    // contract version (ESGetVersion, before anything else of it runs),
    // creates the decoder and registers the procedures. Throws code 10 when
    // the file cannot be loaded, an entry point is missing or the module is
    // of another major contract version (the file stays loaded;
    // LoadFailureText says which), code 11 when ESInitModule gives no
    // decoder. A module already loaded is unloaded first.
    void LoadModule();
    // Releases the decoder (ESDeInitModule) and the module file.
    void UnloadModule() noexcept;
    bool Initialized() const noexcept { return FInitialized; }
    void SetInitialized(bool value);
    // The platform loader's text of the last failed load, the missing
    // entry point's name, or the versions of a module of another contract;
    // for diagnostics and the error report.
    const std::string& LoadFailureText() const noexcept { return FLoadFailureText; }

    // Operations (failures as CheckOperation unless noted).
    void OpenInput();
    void InitStream();
    void Play();
    void Pause();
    void Resume();
    void Stop();
    void CloseInput();
    std::int32_t Position(); // milliseconds; -1 on a quiet failure
    void SetPosition(std::int32_t ms);
    std::int32_t StreamSize(); // milliseconds; -1 on a quiet failure
    int PlayerMode();          // 0 closed, 1 opened, 2 ready, 3 ended, 4 playing, 5 paused; code 11 only
    bool Paused() const noexcept { return FPaused; }
    // The call's success; separate tells whether the channels can be set
    // separately. Code 11 only.
    bool CanSetVolume(bool& separate);
    bool HasEqualizer(); // code 11 only

    // Volumes 0..65535, cached in the player. A value set is sent to the
    // module unless the cache is known to hold it already (read from or set
    // in this decoder), so the first value always arrives, 0 included.
    std::uint16_t VolumeLeft();
    std::uint16_t VolumeRight();
    void SetVolumeLeft(std::uint16_t value);
    void SetVolumeRight(std::uint16_t value);

    // Settings (failures as CheckSetting).
    TElSInputMode InputMode() const noexcept { return FInputMode; }
    void SetInputMode(TElSInputMode value);
    const std::string& InputName() const noexcept { return FInputName; }
    void SetInputName(const std::string& value);
    TElSOutputMode OutputMode() const noexcept { return FOutputMode; }
    void SetOutputMode(TElSOutputMode value);
    const std::string& OutputName() const noexcept { return FOutputName; }
    void SetOutputName(const std::string& value);
    std::int32_t StartPos() const noexcept { return FStartPos; }
    void SetStartPos(std::int32_t value);
    std::int32_t EndPos() const noexcept { return FEndPos; }
    void SetEndPos(std::int32_t value);
    int Priority() const noexcept { return FPriority; }
    void SetPriority(int value);
    std::int32_t BuffersCount() const noexcept { return FBuffersCount; }
    void SetBuffersCount(std::int32_t value);
    std::int32_t BufferSize() const noexcept { return FBufferSize; }
    void SetBufferSize(std::int32_t value);
    std::int32_t OutputDevNum() const noexcept { return FOutputDevNum; }
    void SetOutputDevNum(std::int32_t value);
    bool UseEqualizer() const noexcept { return FUseEqualizer; }
    void SetUseEqualizer(bool value);

    // Texts and version from the module.
    std::string ModuleName(); // "(Module not initialized)" without a decoder
    void SetModuleName(const std::string& value) { FModuleName = value; } // kept, never read back
    std::string About();      // "(Module not initialized)" without a decoder
    std::string Extensions(); // empty without a decoder
    std::int32_t Version();   // -1 without a decoder

    // The gapless queue, where the module has its optional entry points
    // (ESQueueNext, ESJoinCount): the song played right after the one open
    // without a gap, and the count of such moves on (-1 without the queue).
    // Without them QueueNext does nothing: the caller moves on itself.
    bool CanQueueNext() const noexcept { return HasDecoder() && FESOptional.ESQueueNext && FESOptional.ESJoinCount; }
    // Loudness levelling (ESSetGainMode) where the module has it: the
    // songs opened from now on play at their ReplayGain values. Kept and
    // given to a module loaded later; a module without it plays as before.
    bool CanLevelLoudness() const noexcept { return HasDecoder() && FESOptional.ESSetGainMode; }
    void SetGainMode(TGainMode mode);
    // The gains (dB) the library measured for a file, which the module uses
    // when that file opens without a tag gain (ESSetLibraryGain); an empty
    // path forgets them. Nothing where the module lacks the entry point.
    void SetLibraryGain(const std::string& path, double trackDb, double albumDb);
    void QueueNext(const std::string& path);
    std::int32_t JoinCount();

    std::int32_t LastError() const noexcept { return FLastError; }
    // The token handed to ESSetWindow: there is no hidden window on this
    // platform, the module only keeps the value.
    std::intptr_t WindowHandle() const noexcept { return FWindowHandle; }

    // Events.
    TElSOutputActionEvent OnOutputInit;
    TElSOutputActionEvent OnOutputDone;
    TElSOutputEvent OnOutput;
    TInputOpenEvent OnInputOpen;
    TInputCloseEvent OnInputClose;
    TInputGetSizeEvent OnInputGetSize;
    TInputSeekEvent OnInputSeek;
    TInputReadEvent OnInputRead;

protected:
    // Raise the events; Success arrives preset (see the procedures in
    // PlayerEngine.cpp) and becomes false when the event has no handler.
    virtual void DoOutputInit(bool& Success);
    virtual void DoOutputDone(bool& Success);
    virtual void DoOutput(const void* SampleData, int SBits, int Channels, int SampleRate, int Size, bool& Success);
    virtual void DoInputOpen(std::int32_t& UserData, bool& CanSetPos, bool& Success);
    virtual void DoInputClose(std::int32_t UserData, bool& Success);
    virtual void DoInputGetSize(std::int32_t UserData, std::int32_t& Size, bool& Success);
    virtual void DoInputSeek(std::int32_t UserData, std::int32_t& NewPos, std::int32_t SeekMode, bool& Success);
    virtual void DoInputRead(std::int32_t UserData, void* Buffer, std::int32_t BytesToRead, std::int32_t& BytesRead,
                             bool& Success);

private:
    friend struct TElProcedures;
    bool HasDecoder() const noexcept { return FDecoderHandle != 0; }
    void RequireDecoder() const; // code 11 without a decoder
    // An operation's result: true on success; on failure LastError takes
    // ESLastError, raised only when above 0 (false otherwise).
    bool CheckOperation(ESBool result);
    // A setting's result: on failure LastError takes ESLastError, raised
    // whatever it is.
    void CheckSetting(ESBool result);
    std::string ModuleText(ESBool(ES_CALL* entry)(char*, std::int32_t*), const char* failText);

    TModuleLibrary FModule;
    TESEntryPoints FES;
    TESOptionalEntryPoints FESOptional;
    ESHandle FDecoderHandle = 0;
    std::intptr_t FWindowHandle = 0;
    bool FInitialized = false;
    bool FPaused = false;
    std::int32_t FLastError = 0;
    std::string FLoadFailureText;

    TElSInputMode FInputMode = TElSInputMode::imFile;
    std::string FInputName;
    TElSOutputMode FOutputMode = TElSOutputMode::omMMSystem;
    std::string FOutputName;
    std::string FModuleName;
    std::int32_t FStartPos = 0;
    std::int32_t FEndPos = 0;
    int FPriority = 0;
    std::int32_t FBuffersCount = 8;
    std::int32_t FBufferSize = 16384;
    std::int32_t FOutputDevNum = 0;
    bool FUseEqualizer = false;
    std::uint16_t FVolumeLeft = 0;
    std::uint16_t FVolumeRight = 0;
    // The cached volumes are what the module plays at: false until a volume
    // was read from or set in the current decoder.
    bool FVolumeKnown = false;
    TGainMode FGainMode = TGainMode::Off; // given to every module loaded
};

} // namespace zarlo
