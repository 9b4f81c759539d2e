/*
 * Keeps one translator function for the whole program in an atomic pointer, asks it for texts, and
 * fills numbered places in a text.
 */
#include "common/Translate.h"

#include <atomic>
#include <vector>

namespace zarlo {

namespace {
std::atomic<TTranslator> Translator{nullptr};
}

void SetTranslator(TTranslator translator) noexcept { Translator.store(translator); }

std::string Tr(const char* context, const char* sourceText)
{
    // Loaded once, so the null test and the call see the same pointer even if SetTranslator runs
    // in between.
    const TTranslator t = Translator.load();
    return t ? t(context, sourceText) : std::string(sourceText);
}

std::string FillIn(std::string_view text, std::initializer_list<std::string_view> args)
{
    const std::vector<std::string_view> given(args);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(text[i + 1] - '1');
            // With two arguments "%2" gives given[1], while "%3" fails here and its '%' is copied
            // as it stands.
            if (n < given.size()) {
                out += given[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace zarlo
