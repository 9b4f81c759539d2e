// Opening documents with the desktop's default handler and starting programs,
// always with an argument list and never through a shell.
#pragma once

#include <QStringList>
#include <string>

namespace zarlo {

// Opens an existing document with the program the desktop associates with
// it. Returns false, doing nothing, when there is no such file or the desktop
// refuses.
bool ShellOpenDocument(const std::string& fileName);

// Starts a program detached with the given arguments (each passed whole) in
// workingFolder (empty: the current folder). Returns false when it cannot be
// started.
bool StartProgram(const std::string& program, const QStringList& arguments, const std::string& workingFolder = {});

} // namespace zarlo
