// Opening documents with the desktop's default handler and starting programs,
// always with an argument list and never through a shell.
#pragma once

#include <QStringList>
#include <string>

namespace zarlo {

// Opens an existing document with the program the desktop associates with
// it. Returns false, doing nothing, when there is no such file or the desktop
// refuses; reason (when given) then gets why, for a message.
bool ShellOpenDocument(const std::string& fileName, std::string* reason = nullptr);

// Starts a program detached with the given arguments (each passed whole) in
// workingFolder (empty: the current folder). Returns false when it cannot be
// started: a missing program, one that is no executable file, a missing
// working folder, or a start the system refuses; reason (when given) then
// gets why, in the system's words where it has them.
bool StartProgram(const std::string& program, const QStringList& arguments, const std::string& workingFolder = {},
                  std::string* reason = nullptr);

} // namespace zarlo
