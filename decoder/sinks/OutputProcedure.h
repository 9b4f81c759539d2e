// The owner's output procedures (ESSetOutCB, ESUseOutCB) as a sink beside
// the device: told when the output starts and ends, and given every block
// played (after the volume), on the worker thread. In omCallback mode they
// are the only output: nothing paces the worker then.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/api/ElSEntryPoints.h"
#include "decoder/sources/Source.h"

namespace zarlo::elamp {

class TOutputProcedure {
public:
    // When the output starts: the procedures set then, used only when both
    // are given and ESUseOutCB asked for them; tells the action procedure.
    void Start(bool use, TESOutputProc out, TESOutputActionProc action, void* user)
    {
        FUse = use && out && action;
        FOut = out;
        FAction = action;
        FUser = user;
        if (FUse) {
            FAction(1, FUser);
            FStarted = true;
        }
    }
    // One block of samples, as played.
    void Block(const unsigned char* data, std::size_t bytes, const TSampleFormat& format) const
    {
        if (FUse)
            FOut(data, 16, format.Channels, static_cast<std::int32_t>(format.Rate), static_cast<std::int32_t>(bytes),
                 FUser);
    }
    // When the output ends; nothing when the start was not told.
    void End()
    {
        if (!FStarted)
            return;
        FStarted = false;
        FAction(0, FUser);
    }

private:
    bool FUse = false;
    TESOutputProc FOut = nullptr;
    TESOutputActionProc FAction = nullptr;
    void* FUser = nullptr;
    bool FStarted = false; // the start was told to the action procedure
};

} // namespace zarlo::elamp
