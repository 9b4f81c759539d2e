// The one boundary between the window's handlers and the failures of the
// layers below: a file error, an engine error or a lack of memory becomes a
// message for the user instead of ending the program.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace zarlo {

// Runs action. When it throws, the exception's text goes to report and the
// call returns false; the handler's own work stops where it failed. A lack
// of memory is reported as "Not enough memory to finish this command.";
// anything that is no std::exception as "This command failed for an unknown
// reason and was stopped.".
bool RunGuarded(const std::function<void()>& action, const std::function<void(const std::string&)>& report);

// Runs an action when the scope it guards is left by an exception, before
// the error guard reports the failure: a handler puts the window back in
// order this way without catching anything itself.
template <class TAction>
class TOnFailure {
public:
    explicit TOnFailure(TAction action) : FAction(std::move(action)), FUncaught(std::uncaught_exceptions()) {}
    ~TOnFailure()
    {
        if (std::uncaught_exceptions() > FUncaught)
            FAction();
    }
    TOnFailure(const TOnFailure&) = delete;
    TOnFailure& operator=(const TOnFailure&) = delete;

private:
    TAction FAction;
    int FUncaught;
};

} // namespace zarlo
