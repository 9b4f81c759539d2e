/*
 * Turns an errno value or a file name into a thrown TFileError; neither function returns to its
 * caller.
 */
#include "common/FileError.h"
#include "common/Translate.h"

#include <cerrno>
#include <cstring>

namespace zarlo {

void TFileError::Raise(int errorCode) { throw TFileError(std::strerror(errorCode), errorCode); }

void RaiseNoMemory(const std::string& fileName)
{
    throw TFileError(FillIn(Tr("Common", "Not enough memory to load %1"), {fileName}), ENOMEM);
}

} // namespace zarlo
