// Answers the window's dialogs as a user would, and records what was asked
// and what was shown. Unanswered file dialogs are cancelled; an unanswered
// question before unsaved changes go is answered Discard, as the window
// behaved before it asked.
#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zarlo::test {

class TFakeDialogs : public TDialogs {
public:
    std::deque<std::optional<std::string>> Answers; // open and save dialogs, in turn
    std::deque<std::vector<std::string>> Picks;     // the multi-file dialog
    // Filters the user picks in save dialogs that offer a choice, in turn;
    // none left: the preselected one stays.
    std::deque<std::string> Filters;
    std::deque<std::optional<std::string>> Folders; // the folder dialog
    std::vector<TFileDialogRequest> OpenAsked, SaveAsked, PickAsked, FolderAsked;
    std::vector<std::string> Errors, Messages;
    std::deque<TSaveAnswer> SaveAnswers; // questions before changes go, in turn
    std::vector<std::string> Questions;
    // Runs as an open dialog comes up: a test may throw from it.
    std::function<void()> OnOpen;

    std::optional<std::string> OpenFileName(const TFileDialogRequest& request) override
    {
        OpenAsked.push_back(request);
        if (OnOpen)
            OnOpen();
        return Next();
    }
    std::optional<std::string> SaveFileName(const TFileDialogRequest& request) override
    {
        SaveAsked.push_back(request);
        if (request.ChosenFilter && !Filters.empty()) {
            *request.ChosenFilter = Filters.front();
            Filters.pop_front();
        }
        return Next();
    }
    std::vector<std::string> OpenFileNames(const TFileDialogRequest& request) override
    {
        PickAsked.push_back(request);
        if (Picks.empty())
            return {};
        std::vector<std::string> p = Picks.front();
        Picks.pop_front();
        return p;
    }
    std::optional<std::string> ChooseFolder(const TFileDialogRequest& request) override
    {
        FolderAsked.push_back(request);
        if (Folders.empty())
            return std::nullopt;
        auto f = Folders.front();
        Folders.pop_front();
        return f;
    }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    // Runs while the question is up, as the event loop runs under a box.
    std::function<void()> WhileAsked;
    // Yes/No questions asked, and the answers given in turn (none left: Yes).
    std::vector<std::string> GoOnAsked;
    std::deque<bool> GoOnAnswers;
    bool AskToGoOn(const std::string& question) override
    {
        GoOnAsked.push_back(question);
        if (GoOnAnswers.empty())
            return true;
        const bool a = GoOnAnswers.front();
        GoOnAnswers.pop_front();
        return a;
    }
    // Yes-or-no questions and their answers in turn (none left: No).
    std::deque<bool> YesNo;
    std::vector<std::string> YesNoAsked;
    bool AskYesNo(const std::string& question) override
    {
        YesNoAsked.push_back(question);
        if (YesNo.empty())
            return false;
        const bool a = YesNo.front();
        YesNo.pop_front();
        return a;
    }
    TSaveAnswer AskSaveChanges(const std::string& question) override
    {
        Questions.push_back(question);
        if (WhileAsked)
            WhileAsked();
        if (SaveAnswers.empty())
            return TSaveAnswer::Discard;
        const TSaveAnswer a = SaveAnswers.front();
        SaveAnswers.pop_front();
        return a;
    }

private:
    std::optional<std::string> Next()
    {
        if (Answers.empty())
            return std::nullopt;
        auto a = Answers.front();
        Answers.pop_front();
        return a;
    }
};

} // namespace zarlo::test
