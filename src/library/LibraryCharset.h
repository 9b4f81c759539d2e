// Libraries written by older versions of the program hold 8-bit text in the
// user's Windows character set, not UTF-8. Such texts are converted when the
// library is loaded; texts that are valid UTF-8 stay byte for byte.
#pragma once

#include "library/Library.h"

#include "common/Text.h"

#include <string>

namespace zarlo {

// The character set of 8-bit library text when the LIBCHARSET setting names
// none this system knows.
inline constexpr const char* DefaultLibraryCharset = "CP1252";

// The eight texts of every entry: each text that is not valid UTF-8 (but for a
// path that names an existing file, which stays byte for byte) is read in
// the character set charset (an iconv name; DefaultLibraryCharset when this
// system does not know it) and replaced by its UTF-8 form. A converted text
// may be longer in bytes than its field holds; it is cut only when saved.
// Returns the number of texts converted.
int ConvertLibraryText(TLibrary& library, const std::string& charset);

// LoadLibrary (library/LibraryFile.h), then ConvertLibraryText over what was
// loaded, also over the complete records of a file that ends in a short
// record, before its error is passed on.
bool LoadLibraryAsUtf8(TLibrary& library, const std::string& fileName, const std::string& charset);

} // namespace zarlo
