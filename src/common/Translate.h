// The texts users see that the plain C++ layers write, in the user's
// language. Those layers know no translation machinery: they mark a text
// with ZARLO_TEXT (a mark only, for texts kept in tables and translated
// where they are used) or ask Tr for it, and the program installs the
// translator that answers (the Qt layer's, at start). Without one, every
// text is the English source text, unchanged.
//
// lupdate reads ZARLO_TEXT as QT_TRANSLATE_NOOP and Tr as translate (the
// build passes it those aliases), so both land in the translation files
// with their context.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The source text itself; a mark for lupdate.
#define ZARLO_TEXT(context, text) text

namespace zarlo {

// Gives the translation of a source text of a context, as UTF-8 bytes; the
// source text when there is none. Called from any thread.
using TTranslator = std::string (*)(const char* context, const char* sourceText);

// Installs the translator (nullptr: none). Done once at start, before other
// threads run; later calls are safe too.
void SetTranslator(TTranslator translator) noexcept;

// The translation of a source text of a context (the source text itself
// without a translator).
std::string Tr(const char* context, const char* sourceText);

// The text with %1 ... %9 replaced by the arguments, in one pass: an
// argument's own "%1" stays as it is. A number without an argument and any
// other percent sign stay as written.
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> args);

} // namespace zarlo
