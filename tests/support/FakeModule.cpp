// A decoder module for the engine tests: every entry point logs its call and
// gives the scripted result. Built four times: as the 41 entry points, once
// without ESEQ, once with the optional entry points too, and once for another
// contract version (FAKE_CONTRACT_VERSION).
#if defined(FAKE_WITHOUT_ESEQ)
#define ESEQ FakeModuleHasNoESEQ
#endif

#include "support/FakeModule.h"

// The contract version ESGetVersion gives unless the script says otherwise.
#if !defined(FAKE_CONTRACT_VERSION)
#define FAKE_CONTRACT_VERSION zarlo::ESContractVersion
#endif

#include <cstring>
#include <sstream>
#include <type_traits>

ZARLO_ES_DECLARE_EXPORTS()
#if defined(FAKE_WITH_OPTIONAL)
ZARLO_ES_DECLARE_OPTIONAL_EXPORTS()
#endif

extern "C" __attribute__((visibility("default"))) zarlo::TFakeScript* FakeScript()
{
    // One script per loaded module: the entry points and the test that calls FakeScript() share
    // this object, so changes on either side show at once on the other.
    static zarlo::TFakeScript script;
    return &script;
}

namespace {

using namespace zarlo;

// Pointers other than const char* are logged only as "p" or "null", which keeps the log free of
// addresses and never reads a buffer. Numbers go through long long, as a one-byte value would
// otherwise print as a character.
template <class T>
void Log(std::ostringstream& os, T v)
{
    if constexpr (std::is_same_v<T, const char*>)
        os << (v ? v : "(null)");
    else if constexpr (std::is_pointer_v<T>)
        os << (v ? "p" : "null");
    else
        os << static_cast<long long>(v);
}

// The parameter's type picks the action at compile time, and a type without a branch does nothing.
// Since is_same sees through aliases, procedure types with equal signatures would both end in the
// first matching branch.
template <class T>
void Serve(TFakeScript& s, const char* name, T v)
{
    if constexpr (std::is_same_v<T, std::uint32_t*>) {
        if (v)
            *v = s.volume;
    } else if constexpr (std::is_same_v<T, ESByteBool*>) {
        // A flag with no scripted entry is inserted as zero by operator[].
        if (v)
            *v = s.flags[name];
    } else if constexpr (std::is_same_v<T, TESOutputProc>)
        s.out = v;
    else if constexpr (std::is_same_v<T, TESOutputActionProc>)
        s.action = v;
    else if constexpr (std::is_same_v<T, TESInputOpenProc>)
        s.inOpen = v;
    else if constexpr (std::is_same_v<T, TESInputCloseProc>)
        s.inClose = v;
    else if constexpr (std::is_same_v<T, TESInputGetSizeProc>)
        s.inGetSize = v;
    else if constexpr (std::is_same_v<T, TESInputSeekProc>)
        s.inSeek = v;
    else if constexpr (std::is_same_v<T, TESInputReadProc>)
        s.inRead = v;
}

template <class R, class... A>
R FakeCall(const char* name, A... a)
{
    TFakeScript& s = *FakeScript();
    std::ostringstream os;
    os << name;
    // A call without arguments is logged as the bare name, with no parentheses; CallsOf accepts
    // both forms.
    if constexpr (sizeof...(A) > 0) {
        os << '(';
        bool first = true;
        ((os << (first ? "" : ","), first = false, Log(os, a)), ...);
        os << ')';
    }
    s.calls.push_back(os.str());
    // InputName reads the log backwards: after "ESSetInputName(1,a.mp3)" it gives "a.mp3".
    const bool refused = std::strcmp(name, "ESOpen") == 0 && s.unopenable.count(s.InputName()) != 0;
    // A scripted version takes precedence; without this check, Result would give 1 for the missing
    // name.
    const bool version = std::strcmp(name, "ESGetVersion") == 0 && !s.results.count(name);
    const R result = static_cast<R>(refused ? 0 : version ? FAKE_CONTRACT_VERSION : s.Result(name));
    if constexpr (std::is_same_v<std::tuple<A...>, std::tuple<char*, std::int32_t*>>) {
        // The two-call text protocol.
        auto [buf, len] = std::tuple<A...>(a...);
        const std::string& text = s.texts[name];
        if (!buf) {
            *len = static_cast<std::int32_t>(text.size());
        } else if (result) {
            // At most *len bytes are copied and the terminator follows them, so the buffer needs
            // *len + 1 bytes: "abc" with length 3 writes buf[3]. A zero result leaves the buffer
            // untouched.
            std::memcpy(buf, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(*len)));
            buf[std::min<size_t>(text.size(), static_cast<size_t>(*len))] = '\0';
        }
    } else {
        (Serve(s, name, a), ...);
        // An empty parameter list has no last element, so the tuple lookup below must not be
        // compiled for it.
        if constexpr (sizeof...(A) > 0) {
            // The user data registered with the procedures comes last.
            auto t = std::tuple<A...>(a...);
            if constexpr (std::is_same_v<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>, void*>) {
                // Both registrations end in a plain void*, so only the name tells output from
                // input. Like the procedures, it is stored even when the scripted result is a
                // failure.
                if (std::strcmp(name, "ESSetOutCB") == 0)
                    s.outUser = std::get<sizeof...(A) - 1>(t);
                if (std::strcmp(name, "ESSetInCB") == 0)
                    s.inUser = std::get<sizeof...(A) - 1>(t);
            }
        }
    }
    return result;
}

} // namespace

#define FAKE_DEFINE(ret, name, params, args)                                                                           \
    ret ES_CALL name params { return FakeCall<ret>(#name ZARLO_FAKE_ARGS args); }
// Applied to a parenthesised argument list, this gives ", a, b" for (a, b) and nothing for (), so
// a call without arguments gets no stray comma.
#define ZARLO_FAKE_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
ZARLO_ES_ENTRY_POINTS(FAKE_DEFINE)
#if defined(FAKE_WITH_OPTIONAL)
ZARLO_ES_OPTIONAL_ENTRY_POINTS(FAKE_DEFINE)
#endif
