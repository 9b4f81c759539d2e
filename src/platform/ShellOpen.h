// Opening documents with the desktop's default handler and starting programs,
// always with an argument list and never through a shell.
#pragma once

#include <string>
#include <vector>

namespace zarlo {

// Opens an existing document with the program the desktop associates with
// it. Returns false, doing nothing, when there is no such file or the desktop
// refuses; reason (when given) then gets why, for a message.
bool ShellOpenDocument(const std::string& fileName, std::string* reason = nullptr);

// Starts a program detached with the given arguments in workingFolder
// (empty: the current folder). Each argument reaches the program whole and
// byte for byte, also a file name that is no UTF-8; a name without a folder
// is looked up in PATH. The program is nobody's child once started: it
// leaves nothing to wait for behind. Returns false when it cannot be
// started: a missing program, one that is no executable file, a missing
// working folder, or a start the system refuses (a script whose
// interpreter is missing); reason (when given) then gets why, in the
// system's words where it has them.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder = {}, std::string* reason = nullptr);

} // namespace zarlo
