/*
 * Drives a decoder module loaded at run time: looks up its entry points, starts one decoder and
 * turns its failures into exceptions. LoadModule has to come first, as the operations throw
 * without a decoder. The setters also work before that: they keep the value in a field, and
 * OpenInput, InitStream and Play send several of these to the decoder again. In the other
 * direction the module calls the static procedures with the player's address, which lead through
 * the Do* operations to the On* handlers. The fields for pause and volume mirror the decoder and
 * change as its answers come in.
 */
#include "player/PlayerEngine.h"

#include "common/Translate.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace zarlo {

// Indexed by error code, so the texts must stand in the order of the codes. A code added before
// the last one without its text would shift the rest and leave a null pointer at the end for
// what() to return.
const std::array<const char*, esErrNoDecoder + 1> EngineMessages = {
    ZARLO_TEXT("Engine", "No error"),
    ZARLO_TEXT("Engine", "Requested operation is not implemented in the decoder"),
    ZARLO_TEXT("Engine", "Incorrect decoder mode"),
    ZARLO_TEXT("Engine", "Internal decoder error"),
    ZARLO_TEXT("Engine", "Invalid object handle passed to decoder"),
    ZARLO_TEXT("Engine", "Input stream failure"),
    ZARLO_TEXT("Engine", "Output device failure"),
    ZARLO_TEXT("Engine", "Not enough memory to perform an operation"),
    ZARLO_TEXT("Engine", "Decoder failed to allocate resources"),
    ZARLO_TEXT("Engine", "One of callback functions needed to perform an operation not defined"),
    ZARLO_TEXT("Engine", "Failed to load or initialize decoder module"),
    ZARLO_TEXT("Engine", "Module not initialized"),
};

const std::array<int, 7> EnginePriorities = {-15, -2, -1, 0, 1, 2, 15};

namespace {
const char* const kNotInitializedText = "(Module not initialized)";

// A contract version as "major.minor".
std::string VersionText(std::int32_t version)
{
    // The low 16 bits are the minor number, shown in decimal: 0x000A there reads as 10.
    return std::to_string(ESMajorVersion(version)) + "." + std::to_string(version & 0xFFFF);
}
} // namespace

const char* TElSException::what() const noexcept
{
    // A code past the table gets the general text instead of a read beyond the array.
    return FErrorCode < EngineMessages.size() ? EngineMessages[FErrorCode]
                                              : ZARLO_TEXT("Engine", "Unknown decoder error");
}

// The procedures handed to the module. They only preset the result and
// forward to the player's virtual Do* operation: no allocation, no lock. An
// exception of a handler never crosses into the module: it gives false.
#define ZARLO_GUARD(body)                                                                                              \
    try {                                                                                                              \
        body;                                                                                                          \
    } catch (...) {                                                                                                    \
        ok = false;                                                                                                    \
    }
// The user argument is the player's address given to the module in LoadModule, so the player must
// stay where it is while the decoder exists. In-out values are copied to locals, with 0 or false
// standing in for a null pointer, and written back even when the handler failed. A handler that
// leaves the result alone gets the preset: success for the output procedures and InputClose,
// failure for the other input ones.
struct TElProcedures {
    static ESBool ES_CALL Output(const void* data, std::int32_t bits, std::int32_t channels, std::int32_t rate,
                                 std::int32_t size, void* user)
    {
        bool ok = true;
        ZARLO_GUARD(static_cast<TElPlayer*>(user)->DoOutput(data, bits, channels, rate, size, ok));
        return ok ? 1 : 0;
    }
    static ESBool ES_CALL OutputAction(ESByteBool isInit, void* user)
    {
        bool ok = true;
        auto* p = static_cast<TElPlayer*>(user);
        // One module callback serves both the start and the end of output. The whole if/else is a
        // single macro argument, so a comma outside parentheses would split it.
        ZARLO_GUARD(if (isInit) p->DoOutputInit(ok); else p->DoOutputDone(ok));
        return ok ? 1 : 0;
    }
    static ESBool ES_CALL InputOpen(void* user, std::int32_t* userData, ESByteBool* canSetPos)
    {
        // Starts as a failure: an open counts only when the handler says so.
        bool ok = false;
        std::int32_t ud = userData ? *userData : 0;
        bool seekable = canSetPos ? *canSetPos != 0 : false;
        ZARLO_GUARD(static_cast<TElPlayer*>(user)->DoInputOpen(ud, seekable, ok));
        if (userData)
            *userData = ud;
        if (canSetPos)
            *canSetPos = seekable ? 1 : 0;
        return ok ? 1 : 0;
    }
    static ESBool ES_CALL InputClose(void* user, std::int32_t userData)
    {
        bool ok = true;
        ZARLO_GUARD(static_cast<TElPlayer*>(user)->DoInputClose(userData, ok));
        return ok ? 1 : 0;
    }
    static ESBool ES_CALL InputGetSize(void* user, std::int32_t userData, std::int32_t* size)
    {
        bool ok = false;
        std::int32_t s = size ? *size : 0;
        ZARLO_GUARD(static_cast<TElPlayer*>(user)->DoInputGetSize(userData, s, ok));
        if (size)
            *size = s;
        return ok ? 1 : 0;
    }
    static ESBool ES_CALL InputSeek(void* user, std::int32_t userData, std::int32_t* newPos, std::int32_t mode)
    {
        bool ok = false;
        std::int32_t pos = newPos ? *newPos : 0;
        ZARLO_GUARD(static_cast<TElPlayer*>(user)->DoInputSeek(userData, pos, mode, ok));
        if (newPos)
            *newPos = pos;
        return ok ? 1 : 0;
    }
    static ESBool ES_CALL InputRead(void* user, std::int32_t userData, void* buffer, std::int32_t toRead,
                                    std::int32_t* bytesRead)
    {
        bool ok = false;
        std::int32_t got = bytesRead ? *bytesRead : 0;
        ZARLO_GUARD(static_cast<TElPlayer*>(user)->DoInputRead(userData, buffer, toRead, got, ok));
        if (bytesRead)
            *bytesRead = got;
        return ok ? 1 : 0;
    }
};
#undef ZARLO_GUARD

// ---------------------------------------------------------------- TElPlayer

TElPlayer::TElPlayer()
{
    // There is no hidden window on this platform; the player's address is
    // the token handed to ESSetWindow (the module only keeps it).
    FWindowHandle = reinterpret_cast<std::intptr_t>(this);
}

TElPlayer::~TElPlayer()
{
    // Both are tested because LoadModule can throw with the module file loaded but no decoder
    // started.
    if (HasDecoder() || FModule.Loaded())
        UnloadModule();
    FWindowHandle = 0;
}

// Loads the file at PathToDLL, checks it, starts a decoder and hands it the callbacks. A failure
// throws: esErrNotLoaded with the reason in FLoadFailureText, or esErrNoDecoder with that text
// empty when no decoder starts. After a failure past the loading step the file stays loaded and
// FInitialized stays false; the next LoadModule or UnloadModule releases it.
void TElPlayer::LoadModule()
{
    // Loading over a loaded module would release the file under a running
    // decoder; the old one is unloaded first.
    if (HasDecoder() || FModule.Loaded())
        UnloadModule();
    FLoadFailureText.clear();
    if (!FModule.Load(PathToDLL)) {
        FLoadFailureText = FModule.LastText();
        throw TElSException(esErrNotLoaded);
    }
    // Every name in table order; the first one missing stops the look-up.
    TESEntryPoints table;
    // Pairs an entry point's name with the place of its pointer in the table. Both come from the
    // one macro list, so a name cannot end up with another entry's address.
    struct Slot {
        const char* name;
        void** address;
    };
    const Slot slots[] = {
#define ZARLO_ES_SLOT(ret, name, params, args) {#name, reinterpret_cast<void**>(&table.name)},
        ZARLO_ES_ENTRY_POINTS(ZARLO_ES_SLOT)
#undef ZARLO_ES_SLOT
    };
    for (const Slot& slot : slots) {
        *slot.address = FModule.Symbol(slot.name);
        if (!*slot.address) {
            FLoadFailureText = std::string("entry point missing: ") + slot.name;
            throw TElSException(esErrNotLoaded);
        }
    }
    // A module of another contract would take the same calls to mean
    // other things: it is refused before anything of it runs.
    const std::int32_t version = table.ESGetVersion();
    // Only the major numbers must agree; a module with another minor number is accepted.
    if (ESMajorVersion(version) != ESMajorVersion(ESContractVersion)) {
        FLoadFailureText = "the module was built for version " + VersionText(version) +
                           " of the module interface; this program takes version " +
                           std::to_string(ESMajorVersion(ESContractVersion)) + ".x";
        throw TElSException(esErrNotLoaded);
    }
    // Taken over only now that every entry was found and the version fits, so a refused module
    // leaves none of its pointers in FES.
    FES = table;
    // A new decoder starts at a volume of its own: the next value set
    // reaches it even when it equals the cached one.
    FVolumeKnown = false;
    // The optional ones are used where the module has them.
    TESOptionalEntryPoints optional;
// A name the module lacks is no failure here: its pointer stays null, and callers must test for
// that before using it, as SetLibraryGain does.
#define ZARLO_ES_OPTIONAL_SLOT(ret, name, params, args)                                                                \
    optional.name = reinterpret_cast<decltype(optional.name)>(FModule.Symbol(#name));
    ZARLO_ES_OPTIONAL_ENTRY_POINTS(ZARLO_ES_OPTIONAL_SLOT)
#undef ZARLO_ES_OPTIONAL_SLOT
    FESOptional = optional;
    FDecoderHandle = FES.ESInitModule();
    if (FDecoderHandle == 0)
        throw TElSException(esErrNoDecoder);
    FES.ESSetOutCB(FDecoderHandle, &TElProcedures::Output, &TElProcedures::OutputAction, this);
    FES.ESSetInCB(FDecoderHandle, &TElProcedures::InputOpen, &TElProcedures::InputClose, &TElProcedures::InputGetSize,
                  &TElProcedures::InputSeek, &TElProcedures::InputRead, this);
    // The mode may have been chosen before this decoder existed, so the stored one is sent to it
    // now.
    SetGainMode(FGainMode);
    // Set last, so that a throw on the way here leaves the player marked as not initialized.
    FInitialized = true;
}

// Ends the decoder before releasing the file, since the decoder's code lives in it, and then
// empties both tables, whose pointers would lead into released code. Each step has its own test,
// so a half-finished load is cleaned up too and a second call does nothing.
void TElPlayer::UnloadModule() noexcept
{
    if (FDecoderHandle != 0) {
        FES.ESDeInitModule(FDecoderHandle);
        FDecoderHandle = 0;
    }
    if (FModule.Loaded()) {
        FModule.Unload();
        FES = TESEntryPoints{};
        FESOptional = TESOptionalEntryPoints{};
    }
    FInitialized = false;
}

void TElPlayer::SetInitialized(bool value)
{
    // Setting true again must not restart a running decoder, as LoadModule would unload it first.
    if (value == FInitialized)
        return;
    if (value)
        LoadModule();
    else
        UnloadModule();
}

void TElPlayer::RequireDecoder() const
{
    if (!HasDecoder())
        throw TElSException(esErrNoDecoder);
}

// Judges the result of an operation. On failure the decoder's last error goes to FLastError: a
// positive code is thrown, while 0 or less gives false, so a caller can leave its own state
// unchanged. Passing 0 as the result fetches the error of a call that reports failure in another
// way, as Position does.
bool TElPlayer::CheckOperation(ESBool result)
{
    if (ESTrue(result))
        return true;
    FLastError = FES.ESLastError(FDecoderHandle);
    if (FLastError > 0)
        throw TElSException(static_cast<std::uint8_t>(FLastError));
    return false;
}

// Stricter than CheckOperation: any failure throws, even when the last error is 0. The setters
// rely on this to skip storing a refused value.
void TElPlayer::CheckSetting(ESBool result)
{
    if (ESTrue(result))
        return;
    FLastError = FES.ESLastError(FDecoderHandle);
    throw TElSException(static_cast<std::uint8_t>(FLastError));
}

// ------------------------------------------------------------- operations

void TElPlayer::OpenInput()
{
    RequireDecoder();
    // A new decoder knows nothing of values set before it existed, so the stored ones are sent
    // again before the input is opened. A refusal throws and the input stays unopened, except for
    // the priority. Each field is passed to its own setter, whose final assignment then changes
    // nothing.
    SetInputMode(FInputMode);
    SetInputName(FInputName);
    SetOutputMode(FOutputMode);
    SetOutputName(FOutputName);
    try {
        SetPriority(FPriority);
    } catch (const TElSException&) {
        // A priority the system refuses does not stop the song.
    }
    CheckOperation(FES.ESOpen(FDecoderHandle));
}

void TElPlayer::InitStream()
{
    RequireDecoder();
    // Sent before the stream is set up, so that a device chosen without a decoder is known by
    // then.
    SetOutputDevNum(FOutputDevNum);
    CheckOperation(FES.ESInitStream(FDecoderHandle));
}

void TElPlayer::Play()
{
    RequireDecoder();
    SetStartPos(FStartPos);
    SetEndPos(FEndPos);
    FES.ESSetWindow(FDecoderHandle, FWindowHandle);
    // The callbacks are switched on only with all three handlers set. With one missing, its Do*
    // operation would answer false and the module would see its output fail.
    const bool useOut = OnOutput && OnOutputInit && OnOutputDone;
    FES.ESUseOutCB(FDecoderHandle, useOut ? 1 : 0);
    if (!CheckOperation(FES.ESPlay(FDecoderHandle)))
        return;
    bool separate = false;
    // CanSetVolume only returns its outcome; passing it on here turns a failure with an error code
    // into an exception.
    if (!CheckOperation(CanSetVolume(separate) ? 1 : 0))
        return;
    if (separate) {
        VolumeLeft(); // refreshes both cached volumes from the module
        FES.ESSetVolume(FDecoderHandle, (std::uint32_t(FVolumeLeft) << 16) | FVolumeRight);
    }
}

// Does nothing where the module has no queue, and does not look at the call's result. Whether the
// module really went on to the song shows in JoinCount.
void TElPlayer::QueueNext(const std::string& path)
{
    if (CanQueueNext())
        FESOptional.ESQueueNext(FDecoderHandle, path.c_str());
}

void TElPlayer::SetGainMode(TGainMode mode)
{
    // Stored before the test, so a mode chosen without a decoder, or with a module that cannot
    // level, is kept for the next LoadModule to send.
    FGainMode = mode;
    if (CanLevelLoudness())
        FESOptional.ESSetGainMode(FDecoderHandle, static_cast<std::int32_t>(mode));
}

void TElPlayer::SetLibraryGain(const std::string& path, double trackDb, double albumDb)
{
    if (!HasDecoder() || !FESOptional.ESSetLibraryGain)
        return;
    // Hundredths of a dB within the module's +-64 dB.
    const auto centi = [](double db) { return static_cast<std::int32_t>(std::lround(std::clamp(db, -64.0, 64.0) * 100)); };
    // Gains go over as whole hundredths: -7.256 dB becomes -726, and 80 dB is first cut to 64 and
    // becomes 6400.
    FESOptional.ESSetLibraryGain(FDecoderHandle, path.c_str(), centi(trackDb), centi(albumDb));
}

// The -1 tells a module without a queue apart from a real count.
std::int32_t TElPlayer::JoinCount() { return CanQueueNext() ? FESOptional.ESJoinCount(FDecoderHandle) : -1; }

void TElPlayer::Pause()
{
    RequireDecoder();
    // The flag follows the decoder: when the call fails, by exception or by false, FPaused keeps
    // its old value. Resume, Stop and CloseInput do the same.
    if (CheckOperation(FES.ESPause(FDecoderHandle)))
        FPaused = true;
}

void TElPlayer::Resume()
{
    RequireDecoder();
    if (CheckOperation(FES.ESResume(FDecoderHandle)))
        FPaused = false;
}

void TElPlayer::Stop()
{
    RequireDecoder();
    // Stopping also ends a pause, so a song stopped while paused is not taken as paused
    // afterwards.
    if (CheckOperation(FES.ESStop(FDecoderHandle)))
        FPaused = false;
}

void TElPlayer::CloseInput()
{
    RequireDecoder();
    if (CheckOperation(FES.ESClose(FDecoderHandle)))
        FPaused = false;
}

std::int32_t TElPlayer::Position()
{
    RequireDecoder();
    const std::int32_t pos = FES.ESGetPos(FDecoderHandle);
    // The value -1 is the module's sign of failure. With an error code this throws; without one
    // the -1 reaches the caller, who must not take it for a time.
    if (pos == -1)
        CheckOperation(0);
    return pos;
}

void TElPlayer::SetPosition(std::int32_t ms)
{
    RequireDecoder();
    CheckOperation(FES.ESSetPos(FDecoderHandle, ms));
}

std::int32_t TElPlayer::StreamSize()
{
    RequireDecoder();
    const std::int32_t size = FES.ESGetSize(FDecoderHandle);
    // Same rule as in Position: -1 either throws or is passed on.
    if (size == -1)
        CheckOperation(0);
    return size;
}

int TElPlayer::PlayerMode()
{
    RequireDecoder();
    // Only the low byte counts as the mode, so higher bits cannot upset a comparison: 0x0102 gives
    // 2.
    return FES.ESGetPlayerMode(FDecoderHandle) & 0xFF;
}

// Returns whether the question was answered, and in separate the answer itself, false if the
// module left the flag alone. Callers pass the return value straight to CheckOperation or
// CheckSetting; another decoder call in between could replace the last error they read.
bool TElPlayer::CanSetVolume(bool& separate)
{
    RequireDecoder();
    ESByteBool flag = 0;
    const bool ok = ESTrue(FES.ESCanSetVolume(FDecoderHandle, &flag));
    separate = flag != 0;
    return ok;
}

bool TElPlayer::HasEqualizer()
{
    RequireDecoder();
    ESByteBool flag = 0;
    // The result is not checked: a failed call that leaves the flag at 0 counts as having no
    // equalizer.
    FES.ESHasEQ(FDecoderHandle, &flag);
    return flag != 0;
}

// ---------------------------------------------------------------- volumes

std::uint16_t TElPlayer::VolumeLeft()
{
    RequireDecoder();
    std::uint32_t v = 0;
    // One read refreshes the cached values of both sides, which Play uses to update the pair with
    // a single call.
    if (ESTrue(FES.ESGetVolume(FDecoderHandle, &v))) {
        FVolumeLeft = static_cast<std::uint16_t>(v & 0xFFFF);
        FVolumeRight = static_cast<std::uint16_t>(v >> 16);
        FVolumeKnown = true;
        return FVolumeLeft;
    }
    // In other output modes an unreadable volume is no error: the answer is 0 and the cached
    // values stay as they were.
    if (FOutputMode != TElSOutputMode::omMMSystem)
        return 0;
    // Throws for any last error, so the return after it is never reached.
    CheckSetting(0);
    return 0;
}

// Works as VolumeLeft does and also refreshes both sides, differing only in the one it returns.
std::uint16_t TElPlayer::VolumeRight()
{
    RequireDecoder();
    std::uint32_t v = 0;
    if (ESTrue(FES.ESGetVolume(FDecoderHandle, &v))) {
        FVolumeLeft = static_cast<std::uint16_t>(v & 0xFFFF);
        FVolumeRight = static_cast<std::uint16_t>(v >> 16);
        FVolumeKnown = true;
        return FVolumeRight;
    }
    if (FOutputMode != TElSOutputMode::omMMSystem)
        return 0;
    CheckSetting(0);
    return 0;
}

void TElPlayer::SetVolumeLeft(std::uint16_t value)
{
    // An equal value is skipped only while the cache is known to match the decoder. LoadModule
    // clears FVolumeKnown, so after loading even an unchanged value is sent.
    if (FVolumeKnown && value == FVolumeLeft)
        return;
    FVolumeLeft = value;
    if (!HasDecoder())
        return;
    bool separate = false;
    CheckSetting(CanSetVolume(separate) ? 1 : 0);
    // Without separate sides there is one volume, so the other cached side follows: setting 30000
    // here makes both 30000.
    if (!separate)
        FVolumeRight = value;
    CheckSetting(FES.ESSetVolume(FDecoderHandle, (std::uint32_t(FVolumeLeft) << 16) | FVolumeRight));
    FVolumeKnown = true;
}

void TElPlayer::SetVolumeRight(std::uint16_t value)
{
    // The same shortcut as for the left side, under the same condition.
    if (FVolumeKnown && value == FVolumeRight)
        return;
    FVolumeRight = value;
    if (!HasDecoder())
        return;
    bool separate = false;
    CheckSetting(CanSetVolume(separate) ? 1 : 0);
    // The left side follows here for the same reason, or the cache would hold a difference the
    // module cannot play.
    if (!separate)
        FVolumeLeft = value;
    CheckSetting(FES.ESSetVolume(FDecoderHandle, (std::uint32_t(FVolumeLeft) << 16) | FVolumeRight));
    FVolumeKnown = true;
}

// --------------------------------------------------------------- settings

void TElPlayer::SetInputMode(TElSInputMode value)
{
    // The decoder is asked first and the field assigned after: a refused value throws and the old
    // one stays stored. Without a decoder the value is just kept. The setters below for names,
    // limits, buffers and the device follow this order too.
    if (HasDecoder())
        CheckSetting(FES.ESSetInputMode(FDecoderHandle, static_cast<std::int32_t>(value)));
    FInputMode = value;
}

void TElPlayer::SetInputName(const std::string& value)
{
    if (HasDecoder())
        CheckSetting(FES.ESSetInputName(FDecoderHandle, value.c_str()));
    FInputName = value;
}

void TElPlayer::SetOutputMode(TElSOutputMode value)
{
    if (HasDecoder())
        CheckSetting(FES.ESSetOutputMode(FDecoderHandle, static_cast<std::int32_t>(value)));
    FOutputMode = value;
}

void TElPlayer::SetOutputName(const std::string& value)
{
    if (HasDecoder())
        CheckSetting(FES.ESSetOutputName(FDecoderHandle, value.c_str()));
    FOutputName = value;
}

void TElPlayer::SetStartPos(std::int32_t value)
{
    // The module takes both limits in one call, so the stored end goes along: with an end of
    // 60000, a start of 5000 sends 5000 and 60000.
    if (HasDecoder())
        CheckSetting(FES.ESSetLimits(FDecoderHandle, value, FEndPos));
    FStartPos = value;
}

void TElPlayer::SetEndPos(std::int32_t value)
{
    // Changing both limits sends a mixed pair in between. From 0 and 10000 to 20000 and 30000,
    // setting the end first sends 0 and 30000, while the start first would send 20000 and 10000.
    if (HasDecoder())
        CheckSetting(FES.ESSetLimits(FDecoderHandle, FStartPos, value));
    FEndPos = value;
}

void TElPlayer::SetPriority(int value)
{
    // The value goes to the module as it is, not as an index into EnginePriorities. Callers other
    // than OpenInput get the exception when it is refused.
    if (HasDecoder())
        CheckSetting(FES.ESSetPriority(FDecoderHandle, value));
    FPriority = value;
}

void TElPlayer::SetBuffersCount(std::int32_t value)
{
    // Count and size also travel as a pair, each setter filling in the other from its field.
    if (HasDecoder())
        CheckSetting(FES.ESSetBuffers(FDecoderHandle, value, FBufferSize));
    FBuffersCount = value;
}

void TElPlayer::SetBufferSize(std::int32_t value)
{
    if (HasDecoder())
        CheckSetting(FES.ESSetBuffers(FDecoderHandle, FBuffersCount, value));
    FBufferSize = value;
}

void TElPlayer::SetOutputDevNum(std::int32_t value)
{
    if (HasDecoder())
        CheckSetting(FES.ESSetDevNum(FDecoderHandle, value));
    FOutputDevNum = value;
}

void TElPlayer::SetUseEqualizer(bool value)
{
    // This test has to come before HasEqualizer, which throws without a decoder.
    if (!HasDecoder()) {
        FUseEqualizer = value;
        return;
    }
    // Without an equalizer in the module the stored value stays as it was.
    if (!HasEqualizer())
        return;
    CheckSetting(FES.ESUseEQ(FDecoderHandle, value ? 1 : 0));
    FUseEqualizer = value;
}

// ------------------------------------------------------------------ texts

std::string TElPlayer::ModuleText(ESBool(ES_CALL* entry)(char*, std::int32_t*), const char* failText)
{
    // The entry is called twice: with a null buffer to ask for the length, then with a buffer to
    // fill. The length starts at 0, so a module that leaves it alone gets a buffer of one byte.
    std::int32_t len = 0;
    entry(nullptr, &len);
    // A length the module cannot mean is treated as a failure rather than
    // allocated.
    if (len < 0 || len > (1 << 20))
        return failText;
    // One byte more than the length asked for: a length of 5 gives 6 bytes, leaving room for the
    // closing zero.
    std::vector<char> buffer(static_cast<size_t>(len) + 1, '\0');
    if (!ESTrue(entry(buffer.data(), &len)))
        return failText;
    // Ends the text even if the module filled the whole buffer; the string then stops at the first
    // zero.
    buffer.back() = '\0';
    return std::string(buffer.data());
}

std::string TElPlayer::ModuleName()
{
    // The entry takes no decoder handle, but its pointer is there only while a module is loaded.
    if (!HasDecoder())
        return kNotInitializedText;
    return ModuleText(FES.ESGetName, "Unknown module");
}

std::string TElPlayer::About()
{
    if (!HasDecoder())
        return kNotInitializedText;
    return ModuleText(FES.ESGetAbout, "Unknown module ... ");
}

std::string TElPlayer::Extensions()
{
    // Empty here and on failure, so that no message can be mistaken for a list of extensions.
    if (!HasDecoder())
        return std::string();
    return ModuleText(FES.ESGetExts, "");
}

std::int32_t TElPlayer::Version()
{
    // No module, no version: -1 is returned instead of calling through an empty table.
    if (!HasDecoder())
        return -1;
    return FES.ESGetVersion();
}

// ----------------------------------------------------------------- events

void TElPlayer::DoOutputInit(bool& Success)
{
    // A missing handler is a failure, overriding the success the procedure had preset. With a
    // handler, the preset stands unless the handler changes it.
    if (OnOutputInit)
        OnOutputInit(*this, Success);
    else
        Success = false;
}

void TElPlayer::DoOutputDone(bool& Success)
{
    if (OnOutputDone)
        OnOutputDone(*this, Success);
    else
        Success = false;
}

void TElPlayer::DoOutput(const void* SampleData, int SBits, int Channels, int SampleRate, int Size, bool& Success)
{
    if (OnOutput)
        OnOutput(*this, SampleData, SBits, Channels, SampleRate, Size, Success);
    else
        Success = false;
}

void TElPlayer::DoInputOpen(std::int32_t& UserData, bool& CanSetPos, bool& Success)
{
    // What the handler puts in UserData and CanSetPos goes back to the module through InputOpen's
    // pointers. The other input operations get UserData by value and cannot change it.
    if (OnInputOpen)
        OnInputOpen(*this, UserData, CanSetPos, Success);
    else
        Success = false;
}

void TElPlayer::DoInputClose(std::int32_t UserData, bool& Success)
{
    // A close without a handler fails as well, although InputClose starts from success.
    if (OnInputClose)
        OnInputClose(*this, UserData, Success);
    else
        Success = false;
}

void TElPlayer::DoInputGetSize(std::int32_t UserData, std::int32_t& Size, bool& Success)
{
    if (OnInputGetSize)
        OnInputGetSize(*this, UserData, Size, Success);
    else
        Success = false;
}

void TElPlayer::DoInputSeek(std::int32_t UserData, std::int32_t& NewPos, std::int32_t SeekMode, bool& Success)
{
    // NewPos works both ways: it brings in the module's value and carries the handler's position
    // back.
    if (OnInputSeek)
        OnInputSeek(*this, UserData, NewPos, SeekMode, Success);
    else
        Success = false;
}

void TElPlayer::DoInputRead(std::int32_t UserData, void* Buffer, std::int32_t BytesToRead, std::int32_t& BytesRead,
                            bool& Success)
{
    // BytesRead starts with the value the module passed in and is written back even on failure, so
    // a handler should set it on every path.
    if (OnInputRead)
        OnInputRead(*this, UserData, Buffer, BytesToRead, BytesRead, Success);
    else
        Success = false;
}

} // namespace zarlo
