// Path helpers: the running program's folder and the parts of a file name.
#pragma once

#include <string>

namespace zarlo {

// The folder of the running executable with its trailing separator ("./"
// when it cannot be found out).
std::string ProgramFolder();

// The folder part of a file name, with its trailing separator ("" when the
// name has no folder part).
std::string ExtractFilePath(const std::string& fileName);

// The text after the last separator.
std::string ExtractFileName(const std::string& fileName);

} // namespace zarlo
