// The owner's output procedures (ESSetOutCB, ESUseOutCB) as a sink beside
// the device: told when the output starts and ends, and given every block
// played (after the volume), on the worker thread. In omCallback mode they
// are the only output: nothing paces the worker then.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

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
    // One block of samples, as played; floating-point samples are handed
    // over as 16-bit ones (the contract's), made in a buffer kept for that.
    void Block(const unsigned char* data, std::size_t bytes, const TSampleFormat& format)
    {
        if (!FUse)
            return;
        if (format.Float) {
            const std::size_t n = bytes / 4;
            if (FShort.size() < n)
                FShort.resize(n); // grows to the block's size once
            const auto* f = reinterpret_cast<const float*>(data);
            for (std::size_t i = 0; i < n; ++i)
                FShort[i] = ShortOf(f[i]);
            data = reinterpret_cast<const unsigned char*>(FShort.data());
            bytes = n * 2;
        }
        FOut(data, 16, format.Channels, static_cast<std::int32_t>(format.Rate), static_cast<std::int32_t>(bytes),
             FUser);
    }
    // A floating-point sample as 16 bits: full scale 1.0 is 32768, held to
    // the 16-bit range.
    static std::int16_t ShortOf(float f)
    {
        if (!(f == f))
            return 0;
        return static_cast<std::int16_t>(std::lrint(std::clamp(f * 32768.0f, -32768.0f, 32767.0f)));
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
    std::vector<std::int16_t> FShort;
};

} // namespace zarlo::elamp
