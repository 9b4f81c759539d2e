// The engine against the fake module: loading, how failures of operations
// and of settings are raised,
// volumes, texts, events and the procedures handed to the module.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "player/PlayerEngine.h"
#include "support/FakeModule.h"

namespace zarlo {
namespace {

// Drives the player through its public methods while a scripted module stands in for a real
// decoder. The fixture loads the same module file that the player loads, so both reach one script:
// tests put return codes, flags and texts into it by entry point name, act on the player, then
// compare the call log it kept as text. Log and scripted results pile up until cleared, so tests
// wipe them between steps. Procedures the player registers are called back through the same
// script, which shows the other direction of the interface. Two tables, one of operations and one
// of settings, run the same failure checks over many methods.
const std::string kFake = test::TFakeModule::Built();
const std::string kFakeNoEQ = test::TFakeModule::Built("fake_module_noeq.esp");

using Calls = std::vector<std::string>;

class EngineTest : public ::testing::Test {
protected:
    // A fatal assertion here makes the framework skip the test body, so a body never runs with S
    // still null. The player is given a path but is not loaded, which lets tests check its
    // behaviour without a decoder first.
    void SetUp() override
    {
        ASSERT_TRUE(Fake.Load()) << Fake.Error();
        S = &Fake.Script();
        P->PathToDLL = kFake;
    }
    // Runs after a failed assertion too, so the decoder is released while both the player and the
    // fake still exist.
    void TearDown() override { P->UnloadModule(); }
    // Clears the log after loading, so expected lists hold only what the test itself causes.
    // Scripted results, flags and texts are left as they were, which lets a test prepare them
    // beforehand.
    void Load()
    {
        P->LoadModule();
        S->calls.clear();
    }
    // The code of the TElSException f throws, or -1 when it throws none.
    static int CodeOf(const std::function<void()>& f)
    {
        // Only the engine's own exception type is turned into a code. Any other type passes
        // through and fails the test rather than being taken for a result.
        try {
            f();
        } catch (const TElSException& e) {
            return e.ErrorCode();
        }
        // The value must differ from esErrNone, because settings do throw an exception with that
        // code and the tests have to tell it from no exception.
        return -1;
    }

    test::TFakeModule Fake;
    TFakeScript* S = nullptr;
    TElPlayer Player;
    TElPlayer* P = &Player;
};

TEST_F(EngineTest, ANewPlayerHasTheDesignedDefaults)
{
    // The table of settings builds on these defaults: they appear there as stored values before a
    // change and as the untouched half of paired calls such as ESSetBuffers(1,4,16384).
    EXPECT_EQ(P->BuffersCount(), 8);
    EXPECT_EQ(P->BufferSize(), 16384);
    EXPECT_EQ(P->InputMode(), TElSInputMode::imFile);
    EXPECT_EQ(P->OutputMode(), TElSOutputMode::omMMSystem);
    EXPECT_FALSE(P->Initialized());
}

TEST_F(EngineTest, LoadFailures)
{
    P->PathToDLL = test::TFakeModule::Built("no-such-module.esp");
    EXPECT_EQ(CodeOf([&] { P->LoadModule(); }), esErrNotLoaded);
    EXPECT_FALSE(P->Initialized());

    P->PathToDLL = "";
    EXPECT_EQ(CodeOf([&] { P->LoadModule(); }), esErrNotLoaded);

    // Only ESEQ missing: still code 10, and the text names it.
    P->PathToDLL = kFakeNoEQ;
    EXPECT_EQ(CodeOf([&] { P->LoadModule(); }), esErrNotLoaded);
    // The error code is the same as for a file that cannot be loaded, so the failure text is the
    // only thing checked here that tells a missing entry point apart.
    EXPECT_NE(P->LoadFailureText().find("ESEQ"), std::string::npos);
    EXPECT_FALSE(P->Initialized());
    EXPECT_EQ(P->Version(), -1);

    // A module of another contract version: code 10 before anything of it
    // runs, and the text gives both versions; a higher minor version of
    // this contract loads.
    test::TFakeModule other;
    // This fake is loaded by the test as well, so its separate script can be inspected after the
    // player has refused the module.
    ASSERT_TRUE(other.Load(test::TFakeModule::Built("fake_module_v2.esp"))) << other.Error();
    P->PathToDLL = other.Path();
    EXPECT_EQ(CodeOf([&] { P->LoadModule(); }), esErrNotLoaded);
    EXPECT_FALSE(P->Initialized());
    EXPECT_EQ(other.Script().calls, Calls{"ESGetVersion"});
    EXPECT_EQ(P->LoadFailureText(),
              "the module was built for version 2.0 of the module interface; this program takes version 1.x");
    P->PathToDLL = kFake;
    // Raises only the minor part of the version, which the player must accept, in contrast to the
    // other major version just refused.
    S->results["ESGetVersion"] = ESContractVersion + 5;
    P->LoadModule();
    EXPECT_TRUE(P->Initialized());
    P->UnloadModule();
    // A scripted result stays in force until removed, so without this the next case would still
    // run with the raised version.
    S->results.erase("ESGetVersion");
    S->calls.clear();

    // No decoder from ESInitModule: code 11, nothing registered.
    P->PathToDLL = kFake;
    // A handle of 0 means that no decoder was created. The load then has to stop before the
    // procedures are registered, and later operations behave as if no module had been loaded.
    S->results["ESInitModule"] = 0;
    EXPECT_EQ(CodeOf([&] { P->LoadModule(); }), esErrNoDecoder);
    EXPECT_FALSE(P->Initialized());
    EXPECT_TRUE(S->CallsOf("ESSetOutCB").empty());
    EXPECT_EQ(CodeOf([&] { P->Play(); }), esErrNoDecoder);
}

TEST_F(EngineTest, LoadRegistersProceduresAndUnloadReleases)
{
    EXPECT_EQ(P->Version(), -1);
    EXPECT_EQ(P->ModuleName(), "(Module not initialized)");
    // The handle 77 differs from the 1 that the fake gives in the other tests, so finding it in
    // later calls proves that the player passes on what ESInitModule returned.
    S->results["ESInitModule"] = 77;
    S->results["ESGetVersion"] = 0x10203;
    P->LoadModule();
    EXPECT_TRUE(P->Initialized());
    // The contract version is asked first.
    ASSERT_GE(S->calls.size(), 4u);
    EXPECT_EQ(S->calls[0], "ESGetVersion");
    EXPECT_EQ(S->calls[1], "ESInitModule");
    // The log writes a pointer as p and a null one as null, so this line also shows that no
    // procedure was left out.
    EXPECT_EQ(S->calls[2], "ESSetOutCB(77,p,p,p)");
    EXPECT_EQ(S->calls[3], "ESSetInCB(77,p,p,p,p,p,p)");
    // The player hands over its own address as user data. The procedures get it back with each
    // call, and it leads them to the object whose handlers should run.
    EXPECT_EQ(S->outUser, P);
    EXPECT_EQ(S->inUser, P);
    EXPECT_EQ(P->Version(), 0x10203);

    P->UnloadModule();
    EXPECT_EQ(S->calls.back(), "ESDeInitModule(77)");
    EXPECT_FALSE(P->Initialized());
    EXPECT_EQ(P->Version(), -1);
    EXPECT_EQ(P->ModuleName(), "(Module not initialized)");
    EXPECT_EQ(CodeOf([&] { P->Pause(); }), esErrNoDecoder);

    // Loading again releases the first decoder before the second exists.
    P->LoadModule();
    S->calls.clear();
    P->LoadModule();
    // The log was cleared while the first decoder was loaded, so its release must be the very
    // first entry. A single ESInitModule after it shows that one decoder replaced the other.
    EXPECT_EQ(S->calls.front(), "ESDeInitModule(77)");
    EXPECT_EQ(S->CallsOf("ESInitModule").size(), 1u);
    P->UnloadModule();
    // The Initialized setter loads and unloads only on a change.
    P->SetInitialized(true);
    EXPECT_TRUE(P->Initialized());
    P->SetInitialized(false);
    EXPECT_FALSE(P->Initialized());
}

// Every operation, with the entry point whose failure it reports.
struct TOp {
    const char* name;
    // Used as the key into the scripted results, which makes exactly this call fail while the
    // steps around it succeed.
    const char* entry;
    std::function<void(TElPlayer&)> run;
};

// The checks inside Position and StreamSize are reached only when the call returns, that is on a
// quiet failure, where -1 is expected. When the player throws, the exception leaves the lambda
// before the comparison.
const std::vector<TOp>& Operations()
{
    static const std::vector<TOp> ops = {
        {"OpenInput", "ESOpen", [](TElPlayer& p) { p.OpenInput(); }},
        {"InitStream", "ESInitStream", [](TElPlayer& p) { p.InitStream(); }},
        {"Play", "ESPlay", [](TElPlayer& p) { p.Play(); }},
        {"Pause", "ESPause", [](TElPlayer& p) { p.Pause(); }},
        {"Resume", "ESResume", [](TElPlayer& p) { p.Resume(); }},
        {"Stop", "ESStop", [](TElPlayer& p) { p.Stop(); }},
        {"CloseInput", "ESClose", [](TElPlayer& p) { p.CloseInput(); }},
        {"SetPosition", "ESSetPos", [](TElPlayer& p) { p.SetPosition(1500); }},
        {"Position", "ESGetPos", [](TElPlayer& p) { EXPECT_EQ(p.Position(), -1); }},
        {"StreamSize", "ESGetSize", [](TElPlayer& p) { EXPECT_EQ(p.StreamSize(), -1); }},
    };
    return ops;
}

TEST_F(EngineTest, OperationsWithoutDecoderRaiseNoDecoder)
{
    // These also need a decoder but are kept out of the table, since the failure test that walks
    // the table does not cover them.
    std::vector<std::function<void()>> more = {
        [&] { P->PlayerMode(); },
        [&] {
            bool sep;
            P->CanSetVolume(sep);
        },
        [&] { P->HasEqualizer(); },
        [&] { P->VolumeLeft(); },
        [&] { P->VolumeRight(); },
    };
    for (const TOp& op : Operations())
        EXPECT_EQ(CodeOf([&] { op.run(*P); }), esErrNoDecoder) << op.name;
    for (auto& f : more)
        EXPECT_EQ(CodeOf(f), esErrNoDecoder);
    // The missing decoder is noticed before the module is touched, so not even ESLastError may
    // show up in the log.
    EXPECT_TRUE(S->calls.empty());
}

TEST_F(EngineTest, OperationFailureRaisesOnlyACodeAboveZero)
{
    Load();
    for (const TOp& op : Operations()) {
        // Drops the failure scripted for the previous operation, which could otherwise stop this
        // one at the wrong call.
        S->results.clear();
        // These two return a number and signal failure with -1, while the other entry points
        // signal it with 0.
        const bool valued = std::string(op.entry) == "ESGetPos" || std::string(op.entry) == "ESGetSize";
        S->results[op.entry] = valued ? -1 : 0;
        S->results["ESLastError"] = esErrNone;
        // The -1 is CodeOf's sign for no exception: the call failed, but the module reported code
        // 0, so the operation stays quiet.
        EXPECT_EQ(CodeOf([&] { op.run(*P); }), -1) << op.name;
        EXPECT_EQ(P->LastError(), esErrNone);
        S->results["ESLastError"] = esErrInput;
        EXPECT_EQ(CodeOf([&] { op.run(*P); }), esErrInput) << op.name;
        EXPECT_EQ(P->LastError(), esErrInput);
        // Only the low 8 bits of the code count.
        S->results["ESLastError"] = 0x106;
        // 0x106 masked with 0xFF leaves 6, which is esErrOutput. An engine that used the whole
        // number would raise a code outside its known range.
        EXPECT_EQ(CodeOf([&] { op.run(*P); }), esErrOutput) << op.name;
    }
}

TEST_F(EngineTest, PausedFollowsSuccessfulCallsOnly)
{
    Load();
    P->Pause();
    EXPECT_TRUE(P->Paused());
    S->results["ESResume"] = 0;
    // With code 0 the failed Resume throws nothing, so the paused state has to follow the call's
    // result and not the absence of an exception.
    S->results["ESLastError"] = esErrNone;
    P->Resume(); // quiet failure
    EXPECT_TRUE(P->Paused());
    S->results.clear();
    P->Resume();
    EXPECT_FALSE(P->Paused());
    P->Pause();
    P->Stop();
    EXPECT_FALSE(P->Paused());
    P->Pause();
    P->CloseInput();
    EXPECT_FALSE(P->Paused());
}

// Every setting: how it is set, the call it makes after loading, and how its
// stored value is read.
struct TSetting {
    const char* entry;
    std::function<void(TElPlayer&)> set;
    // Returns text so that enums, numbers and names can share one table and one comparison.
    std::function<std::string(TElPlayer&)> get;
    const char* call;   // the call the set makes with a decoder of handle 1
    // Serves twice: as the starting value, and as the value that must still be there after a
    // failed set.
    const char* before; // the stored value before the set
    const char* after;
};

// The call texts hold only for a player whose other settings are at their defaults, because some
// calls carry two values. SetStartPos(100) sends 100 together with the end position 0, and
// SetBufferSize(16000) sends it together with the count 8.
const std::vector<TSetting>& Settings()
{
    static const std::vector<TSetting> s = {
        {"ESSetInputMode", [](TElPlayer& p) { p.SetInputMode(TElSInputMode::imCallback); },
         [](TElPlayer& p) { return std::to_string(int(p.InputMode())); }, "ESSetInputMode(1,1)", "0", "1"},
        {"ESSetInputName", [](TElPlayer& p) { p.SetInputName("/m/a.mp3"); }, [](TElPlayer& p) { return p.InputName(); },
         "ESSetInputName(1,/m/a.mp3)", "", "/m/a.mp3"},
        {"ESSetOutputMode", [](TElPlayer& p) { p.SetOutputMode(TElSOutputMode::omCallback); },
         [](TElPlayer& p) { return std::to_string(int(p.OutputMode())); }, "ESSetOutputMode(1,3)", "0", "3"},
        {"ESSetOutputName", [](TElPlayer& p) { p.SetOutputName("o.wav"); }, [](TElPlayer& p) { return p.OutputName(); },
         "ESSetOutputName(1,o.wav)", "", "o.wav"},
        {"ESSetLimits", [](TElPlayer& p) { p.SetStartPos(100); },
         [](TElPlayer& p) { return std::to_string(p.StartPos()); }, "ESSetLimits(1,100,0)", "0", "100"},
        {"ESSetLimits", [](TElPlayer& p) { p.SetEndPos(900); }, [](TElPlayer& p) { return std::to_string(p.EndPos()); },
         "ESSetLimits(1,0,900)", "0", "900"},
        {"ESSetPriority", [](TElPlayer& p) { p.SetPriority(15); },
         [](TElPlayer& p) { return std::to_string(p.Priority()); }, "ESSetPriority(1,15)", "0", "15"},
        {"ESSetBuffers", [](TElPlayer& p) { p.SetBuffersCount(4); },
         [](TElPlayer& p) { return std::to_string(p.BuffersCount()); }, "ESSetBuffers(1,4,16384)", "8", "4"},
        {"ESSetBuffers", [](TElPlayer& p) { p.SetBufferSize(16000); },
         [](TElPlayer& p) { return std::to_string(p.BufferSize()); }, "ESSetBuffers(1,8,16000)", "16384", "16000"},
        {"ESSetDevNum", [](TElPlayer& p) { p.SetOutputDevNum(2); },
         [](TElPlayer& p) { return std::to_string(p.OutputDevNum()); }, "ESSetDevNum(1,2)", "0", "2"},
    };
    return s;
}

TEST_F(EngineTest, SettingsWithoutDecoderAreOnlyStored)
{
    for (const TSetting& s : Settings()) {
        s.set(*P);
        EXPECT_EQ(s.get(*P), s.after) << s.call;
    }
    EXPECT_TRUE(S->calls.empty());
}

TEST_F(EngineTest, SettingFailureRaisesEvenNoError)
{
    for (const TSetting& s : Settings()) {
        // A new player for each row keeps the previous row's value out of paired calls. After the
        // end position row, for instance, a shared player would no longer start from the default
        // limits.
        TElPlayer p;
        p.PathToDLL = kFake;
        p.LoadModule();
        // Removes the calls made by loading and whatever the previous row left behind. It works
        // for this player too, since it loads the same module file as the fixture.
        S->Reset();
        S->results[s.entry] = 0;
        S->results["ESLastError"] = esErrNone;
        // Settings differ from operations here: a failed set throws even when the module reports
        // code 0.
        EXPECT_EQ(CodeOf([&] { s.set(p); }), esErrNone) << s.call;
        // The stored value may change only after the module has accepted it, so a failed set must
        // leave the old one readable.
        EXPECT_EQ(s.get(p), s.before) << s.call;
        S->results["ESLastError"] = esErrOutput;
        EXPECT_EQ(CodeOf([&] { s.set(p); }), esErrOutput) << s.call;
        EXPECT_EQ(p.LastError(), esErrOutput);
        S->Reset();
        s.set(p);
        EXPECT_EQ(s.get(p), s.after) << s.call;
        // Comparing the whole log proves that a successful set makes exactly one call, with no
        // reading of the last error.
        EXPECT_EQ(S->calls, Calls{s.call});
    }
}

TEST_F(EngineTest, NoErrorExceptionText)
{
    EXPECT_STREQ(TElSException(esErrNone).what(), "No error");
    EXPECT_STREQ(TElSException(esErrNotLoaded).what(), "Failed to load or initialize decoder module");
    EXPECT_STREQ(TElSException(esErrNoDecoder).what(), "Module not initialized");
    // A code without a text of its own gets a general one instead of an empty message.
    EXPECT_STREQ(TElSException(200).what(), "Unknown decoder error");
    EXPECT_EQ(EnginePriorities.back(), 15);
}

TEST_F(EngineTest, OpenInputReappliesSettingsAndIgnoresPriorityFailure)
{
    P->SetInputName("a.mp3");
    P->SetOutputName("out");
    P->SetPriority(15);
    Load();
    // Setting this priority directly would raise esErrResources. While opening, the same failure
    // must not keep the file from being opened.
    S->results["ESSetPriority"] = 0;
    S->results["ESLastError"] = esErrResources;
    P->OpenInput();
    // The order matters: the settings go out before ESOpen. ESLastError shows that the priority
    // failure was looked up, and ESOpen after it shows that it did not end the operation.
    EXPECT_EQ(S->calls, (Calls{"ESSetInputMode(1,0)", "ESSetInputName(1,a.mp3)", "ESSetOutputMode(1,0)",
                               "ESSetOutputName(1,out)", "ESSetPriority(1,15)", "ESLastError(1)", "ESOpen(1)"}));
    S->calls.clear();
    S->results.clear();
    P->SetOutputDevNum(1);
    // The setter has just made the same ESSetDevNum call. Clearing it leaves only the one that
    // InitStream sends again by itself.
    S->calls.clear();
    P->InitStream();
    EXPECT_EQ(S->calls, (Calls{"ESSetDevNum(1,1)", "ESInitStream(1)"}));
}

TEST_F(EngineTest, PlayPassesOutputCallbacksOnlyWithAllThreeHandlers)
{
    Load();
    // Plays once and returns the ESUseOutCB call. It gives "none" when there is no such call or
    // more than one, so a repeated call fails the comparison as well.
    auto useOutCB = [&] {
        S->calls.clear();
        P->Play();
        auto c = S->CallsOf("ESUseOutCB");
        return c.size() == 1 ? c[0] : std::string("none");
    };
    EXPECT_EQ(useOutCB(), "ESUseOutCB(1,0)");
    P->OnOutput = [](TElPlayer&, const void*, int, int, int, int, bool&) {};
    P->OnOutputInit = [](TElPlayer&, bool&) {};
    EXPECT_EQ(useOutCB(), "ESUseOutCB(1,0)");
    P->OnOutputDone = [](TElPlayer&, bool&) {};
    EXPECT_EQ(useOutCB(), "ESUseOutCB(1,1)");
    // Taking one handler away after a successful start shows that the choice is made anew at each
    // Play and is not fixed at loading.
    P->OnOutputInit = nullptr;
    EXPECT_EQ(useOutCB(), "ESUseOutCB(1,0)");
}

TEST_F(EngineTest, PlaySequenceAndVolumeRefresh)
{
    P->SetStartPos(5);
    P->SetEndPos(50);
    Load();
    S->volume = 0x00020001; // left 1 in the low half, right 2 in the high half
    S->flags["ESCanSetVolume"] = 1;
    P->Play();
    // The handle is read from the player, so the expected text does not depend on a particular
    // number.
    const std::string window = "ESSetWindow(1," + std::to_string(P->WindowHandle()) + ")";
    // The last call swaps the halves. ESGetVolume gives left in the low half, while ESSetVolume
    // takes left in the high half, so 0x00020001 is read and 0x00010002, or 65538, is written.
    // Copying the number unchanged would exchange the channels.
    EXPECT_EQ(S->calls, (Calls{"ESSetLimits(1,5,50)", "ESSetLimits(1,5,50)", window, "ESUseOutCB(1,0)", "ESPlay(1)",
                               "ESCanSetVolume(1,p)", "ESGetVolume(1,p)",
                               "ESSetVolume(1," + std::to_string((1u << 16) | 2u) + ")"}));
    // Channels not separate: no volume call after ESCanSetVolume.
    S->calls.clear();
    S->flags["ESCanSetVolume"] = 0;
    P->Play();
    EXPECT_EQ(S->calls.back(), "ESCanSetVolume(1,p)");
    // ESCanSetVolume failing fails like an operation: raised above code 0.
    S->results["ESCanSetVolume"] = 0;
    S->results["ESLastError"] = esErrInternal;
    EXPECT_EQ(CodeOf([&] { P->Play(); }), esErrInternal);
    // ESPlay failing stops before the volume.
    S->results.clear();
    S->results["ESPlay"] = 0;
    S->results["ESLastError"] = esErrNone;
    S->calls.clear();
    // The scripted code is 0, so Play returns without an exception. The log then has to end with
    // the error lookup and hold no volume call after it.
    P->Play();
    EXPECT_EQ(S->calls.back(), "ESLastError(1)");
}

TEST_F(EngineTest, VolumeWritesCacheAndPack)
{
    P->SetVolumeLeft(300); // stored only
    EXPECT_TRUE(S->calls.empty());
    Load();
    S->flags["ESCanSetVolume"] = 1;
    P->SetVolumeLeft(1000);
    P->SetVolumeLeft(1000); // same value: no call
    P->SetVolumeRight(2000);
    // Each write sends both channels, the unchanged one from the cache. The first is left 1000
    // with right still 0, giving 65536000, and the second adds right 2000, giving 65538000. The
    // repeated left write leaves no trace.
    EXPECT_EQ(S->CallsOf("ESSetVolume"), (Calls{"ESSetVolume(1," + std::to_string((1000u << 16) | 0u) + ")",
                                                "ESSetVolume(1," + std::to_string((1000u << 16) | 2000u) + ")"}));
    // A new decoder plays at a volume of its own: the cached 0 is no reason
    // to leave it there.
    Load();
    S->calls.clear();
    P->SetVolumeLeft(0);
    P->SetVolumeRight(0);
    // The right channel's 2000 outlives the change of decoder in the cache, so the first write
    // sends 2000 with left at 0. Only the second brings both halves to 0.
    EXPECT_EQ(S->CallsOf("ESSetVolume"),
              (Calls{"ESSetVolume(1," + std::to_string((0u << 16) | 2000u) + ")", "ESSetVolume(1,0)"}));
    // Not separate: the other channel follows.
    S->calls.clear();
    S->flags["ESCanSetVolume"] = 0;
    P->SetVolumeLeft(700);
    // One value fills both halves: 700 * 65536 + 700 = 45875900.
    EXPECT_EQ(S->CallsOf("ESSetVolume"), (Calls{"ESSetVolume(1," + std::to_string((700u << 16) | 700u) + ")"}));
    S->calls.clear();
    P->SetVolumeRight(700); // already cached through the left write
    EXPECT_TRUE(S->calls.empty());
    // Failures raise like a setting's, including code 0.
    S->results["ESSetVolume"] = 0;
    S->results["ESLastError"] = esErrNone;
    // The value 1, and the 2 used below, differ from the cached 700. An equal value would be
    // skipped without a call, and the scripted failure would never be met.
    EXPECT_EQ(CodeOf([&] { P->SetVolumeLeft(1); }), esErrNone);
    S->results.clear();
    S->results["ESCanSetVolume"] = 0;
    S->results["ESLastError"] = esErrOutput;
    EXPECT_EQ(CodeOf([&] { P->SetVolumeLeft(2); }), esErrOutput);
}

TEST_F(EngineTest, VolumeReadsUnpackAndFailByOutputMode)
{
    Load();
    // Reading has left in the low half: 2000 * 65536 + 1000 = 131073000 must come apart as left
    // 1000 and right 2000.
    S->volume = (2000u << 16) | 1000u;
    EXPECT_EQ(P->VolumeLeft(), 1000);
    EXPECT_EQ(P->VolumeRight(), 2000);
    S->results["ESGetVolume"] = 0;
    S->results["ESLastError"] = esErrOutput;
    EXPECT_EQ(CodeOf([&] { P->VolumeLeft(); }), esErrOutput); // omMMSystem
    P->SetOutputMode(TElSOutputMode::omFile);
    // The same module failure that was raised for omMMSystem now yields 0, so the output mode
    // decides whether a failed read is an error.
    EXPECT_EQ(P->VolumeLeft(), 0);
    EXPECT_EQ(P->VolumeRight(), 0);
    P->SetOutputMode(TElSOutputMode::omMMSystem);
    S->results["ESLastError"] = esErrNone;
    // Back in omMMSystem a failed read throws even with code 0, as a setting does and an operation
    // does not.
    EXPECT_EQ(CodeOf([&] { P->VolumeRight(); }), esErrNone);
}

TEST_F(EngineTest, TextsFromModule)
{
    EXPECT_EQ(P->About(), "(Module not initialized)");
    EXPECT_EQ(P->Extensions(), "");
    Load();
    S->texts["ESGetName"] = "Fake decoder";
    S->texts["ESGetAbout"] = "About the fake";
    S->texts["ESGetExts"] = "*.mp3";
    EXPECT_EQ(P->ModuleName(), "Fake decoder");
    EXPECT_EQ(P->About(), "About the fake");
    EXPECT_EQ(P->Extensions(), "*.mp3");
    // The text is fetched in two steps, first with a null buffer and then with a real one. The log
    // must show both, in this order.
    EXPECT_EQ(S->CallsOf("ESGetName"), (Calls{"ESGetName(null,p)", "ESGetName(p,p)"}));
    for (const char* e : {"ESGetName", "ESGetAbout", "ESGetExts"})
        S->results[e] = 0;
    EXPECT_EQ(P->ModuleName(), "Unknown module");
    EXPECT_EQ(P->About(), "Unknown module ... ");
    EXPECT_EQ(P->Extensions(), "");
}

TEST_F(EngineTest, EqualizerAndPlayerMode)
{
    P->SetUseEqualizer(true); // stored only
    EXPECT_TRUE(P->UseEqualizer());
    // Puts the stored value back to false, so that the later check for false speaks about the
    // refused request and not about this one.
    P->SetUseEqualizer(false);
    Load();
    P->SetUseEqualizer(true); // module has none: nothing else happens
    EXPECT_EQ(S->calls, (Calls{"ESHasEQ(1,p)"}));
    EXPECT_FALSE(P->UseEqualizer());
    S->flags["ESHasEQ"] = 1;
    S->calls.clear();
    P->SetUseEqualizer(true);
    EXPECT_EQ(S->calls, (Calls{"ESHasEQ(1,p)", "ESUseEQ(1,1)"}));
    EXPECT_TRUE(P->UseEqualizer());
    S->results["ESGetPlayerMode"] = 0x304; // low 8 bits only, no failure test
    // 0x304 masked with 0xFF leaves 4, which is esModePlaying.
    EXPECT_EQ(P->PlayerMode(), esModePlaying);
}

TEST_F(EngineTest, OutputProceduresPresetAndRoute)
{
    Load();
    // Stops the test here if nothing was registered, since calling a null procedure below would
    // end the whole program.
    ASSERT_NE(S->out, nullptr);
    unsigned char data[4] = {1, 2, 3, 4};
    // No handlers: false.
    EXPECT_FALSE(ESTrue(S->out(data, 16, 2, 44100, 4, S->outUser)));
    // The first argument selects the handler: 1 calls OnOutputInit and 0 calls OnOutputDone.
    EXPECT_FALSE(ESTrue(S->action(1, S->outUser)));
    EXPECT_FALSE(ESTrue(S->action(0, S->outUser)));

    std::vector<std::string> seen;
    P->OnOutput = [&](TElPlayer& sender, const void* d, int bits, int ch, int rate, int size, bool& ok) {
        EXPECT_EQ(&sender, P);
        // For output the success flag starts as true, so a handler that leaves it alone reports
        // success.
        EXPECT_TRUE(ok); // preset
        seen.push_back("out " + std::to_string(bits) + " " + std::to_string(ch) + " " + std::to_string(rate) + " " +
                       std::to_string(size) + " " + std::to_string(static_cast<const unsigned char*>(d)[3]));
    };
    P->OnOutputInit = [&](TElPlayer&, bool& ok) {
        EXPECT_TRUE(ok);
        seen.push_back("init");
    };
    P->OnOutputDone = [&](TElPlayer&, bool& ok) {
        seen.push_back("done");
        ok = false;
    };
    EXPECT_TRUE(ESTrue(S->action(1, S->outUser)));
    EXPECT_TRUE(ESTrue(S->out(data, 16, 2, 44100, 4, S->outUser)));
    EXPECT_FALSE(ESTrue(S->action(0, S->outUser))); // the handler's false is passed on
    // In the middle entry the first 4 after the rate is the size, and the last 4 is data[3], which
    // proves that the handler can read the module's buffer.
    EXPECT_EQ(seen, (Calls{"init", "out 16 2 44100 4 4", "done"}));
    // A handler's exception stays on the engine's side: false.
    P->OnOutput = [](TElPlayer&, const void*, int, int, int, int, bool&) { throw TElSException(esErrInternal); };
    // The module calls through a plain procedure and gets only false, with no exception passing
    // through its code.
    EXPECT_FALSE(ESTrue(S->out(data, 16, 2, 44100, 4, S->outUser)));
}

TEST_F(EngineTest, InputProceduresFalseUnlessHandlerSucceeds)
{
    Load();
    void* u = S->inUser;
    std::int32_t ud = 0, size = 0, pos = 0, got = 0;
    ESByteBool canSeek = 0;
    char buf[8];
    EXPECT_FALSE(ESTrue(S->inOpen(u, &ud, &canSeek)));
    EXPECT_FALSE(ESTrue(S->inClose(u, 0)));
    EXPECT_FALSE(ESTrue(S->inGetSize(u, 0, &size)));
    EXPECT_FALSE(ESTrue(S->inSeek(u, 0, &pos, esSeekSet)));
    EXPECT_FALSE(ESTrue(S->inRead(u, 0, buf, 8, &got)));

    P->OnInputOpen = [](TElPlayer&, std::int32_t& data, bool& seekable, bool& ok) {
        // Opening starts with false, the reverse of the output handlers: a handler has to claim
        // success itself.
        EXPECT_FALSE(ok);
        data = 42;
        seekable = true;
        ok = true;
    };
    // Closing is the exception among the input handlers, as its flag starts as true. Without a
    // handler the procedure still returned false above.
    P->OnInputClose = [](TElPlayer&, std::int32_t data, bool& ok) { EXPECT_TRUE(ok && data == 42); };
    P->OnInputGetSize = [](TElPlayer&, std::int32_t, std::int32_t& s, bool& ok) { s = 1234, ok = true; };
    // The position goes both ways: the handler receives the module's value and writes the new one
    // over it. From 5 with mode esSeekEnd, which is 2, it makes 5 + 10 * 2 = 25.
    P->OnInputSeek = [](TElPlayer&, std::int32_t, std::int32_t& np, std::int32_t mode, bool& ok) {
        np = np + 10 * mode, ok = true;
    };
    P->OnInputRead = [](TElPlayer&, std::int32_t, void* b, std::int32_t n, std::int32_t& r, bool& ok) {
        static_cast<char*>(b)[0] = 'x';
        r = n - 1;
        EXPECT_FALSE(ok);
    };
    EXPECT_TRUE(ESTrue(S->inOpen(u, &ud, &canSeek)));
    EXPECT_EQ(ud, 42);
    // The handler's bool arrives in the module's byte-sized flag as exactly 1.
    EXPECT_EQ(canSeek, 1);
    EXPECT_TRUE(ESTrue(S->inClose(u, 42)));
    EXPECT_TRUE(ESTrue(S->inGetSize(u, 42, &size)));
    EXPECT_EQ(size, 1234);
    pos = 5;
    EXPECT_TRUE(ESTrue(S->inSeek(u, 42, &pos, esSeekEnd)));
    EXPECT_EQ(pos, 25);
    EXPECT_FALSE(ESTrue(S->inRead(u, 42, buf, 8, &got))); // handler left success false
    // The count reaches the module although the read reports failure: 8 requested bytes less 1
    // gives 7.
    EXPECT_EQ(got, 7);
    EXPECT_EQ(buf[0], 'x');
}

} // namespace
} // namespace zarlo
