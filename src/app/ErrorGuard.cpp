#include "app/ErrorGuard.h"

#include <new>
#include <stdexcept>

namespace zarlo {

bool RunGuarded(const std::function<void()>& action, const std::function<void(const std::string&)>& report)
{
    std::string text;
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        // TFileError carries the system's text, TElSException the engine's.
        text = dynamic_cast<const std::bad_alloc*>(&e) ? "Not enough memory to finish this command." : e.what();
    }
    report(text);
    return false;
}

} // namespace zarlo
