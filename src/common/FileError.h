// The one exception type for input/output failures, shared by every layer,
// and the fixed texts some of them carry.
#pragma once

#include "common/Translate.h"

#include <stdexcept>
#include <string>

namespace zarlo {

// An input/output failure. what() is the system's text for the failure
// (strerror of the errno that caused it, or a fixed text such as
// "Read beyond end of file"); ErrorCode() is that errno, 0 when none.
class TFileError : public std::runtime_error {
public:
    TFileError(const std::string& text, int errorCode) : std::runtime_error(text), FErrorCode(errorCode) {}
    int ErrorCode() const noexcept { return FErrorCode; }

    // Throws a TFileError with strerror(errorCode) as its text.
    [[noreturn]] static void Raise(int errorCode);

private:
    int FErrorCode;
};

// Text of the error thrown when a file ends before the bytes a reader needs
// (thrown as Tr of it: in the user's language).
inline constexpr const char* ReadBeyondEndText = ZARLO_TEXT("Common", "Read beyond end of file");

// Throws TFileError("Not enough memory to load " + fileName, ENOMEM): what a
// loader reports when the file's content does not fit in memory.
[[noreturn]] void RaiseNoMemory(const std::string& fileName);

} // namespace zarlo
