#include "app/ErrorGuard.h"

#include "common/Translate.h"
#include "player/PlayerEngine.h"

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
        if (dynamic_cast<const std::bad_alloc*>(&e))
            text = Tr("Zarlo", "Not enough memory to finish this command.");
        else if (const auto* engine = dynamic_cast<const TElSException*>(&e))
            text = engine->Text();
        else
            text = e.what();
    } catch (...) {
        // The last resort: something that is no standard exception (thrown by
        // a library or a mistake of ours) still stops only this command.
        text = Tr("Zarlo", "This command failed for an unknown reason and was stopped.");
    }
    report(text);
    return false;
}

} // namespace zarlo
