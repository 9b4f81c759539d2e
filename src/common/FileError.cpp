#include "common/FileError.h"

#include <cerrno>
#include <cstring>

namespace zarlo {

void TFileError::Raise(int errorCode) { throw TFileError(std::strerror(errorCode), errorCode); }

void RaiseNoMemory(const std::string& fileName) { throw TFileError("Not enough memory to load " + fileName, ENOMEM); }

} // namespace zarlo
