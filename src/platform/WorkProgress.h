// Progress of long work on the user-interface thread. Nothing shows for
// work that ends within a moment; after that a small window over the parent
// shows "done of all", keeps the windows painted, and, being modal, keeps
// every other command away until the work ends and the object goes. Until
// it shows, the events other than the user's input run (painting, timers,
// the session bus), so the program never stops answering for long. Work
// that may be broken off gets a Cancel button in that window. Work whose
// total is not known yet (a search for files) runs on a thread of its own
// while the window counts what it found.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

namespace zarlo {

class TWorkProgress {
public:
    // caption: what is being done, e.g. "Adding files". total: the count of
    // all steps. cancellable: the window has a Cancel button (and Escape
    // or closing it does the same); the work asks Cancelled after each step.
    TWorkProgress(QWidget* parent, const QString& caption, size_t total, bool cancellable = false);
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress&) = delete;
    TWorkProgress& operator=(const TWorkProgress&) = delete;

    // The total of work that counts what it finds instead ("12 found").
    static constexpr size_t Uncounted = static_cast<size_t>(-1);

    // After each step: shows or updates the window when it is time, and
    // then lets the windows paint.
    void Step(size_t done);

    // Runs work on a thread of its own and returns once it has returned,
    // rethrowing what it threw. Meanwhile this thread waits, and once the
    // window is due it shows the window with found() as the count done
    // (read as the work goes; it must be safe to call from this thread)
    // and runs the event loop: the windows paint and the window answers.
    // Cancel (or Escape, or closing the window) calls stop() once; the work
    // is to return soon after. Cancelled() tells afterwards.
    void RunOnThread(const std::function<void()>& work, const std::function<size_t()>& found,
                     const std::function<void()>& stop);

    // Goes on with the next part of the work in the same window: a new
    // caption and total, nothing done yet.
    void Restart(const QString& caption, size_t total);

    bool Shown() const noexcept { return FDialog != nullptr; }
    // True once the user has pressed Cancel.
    bool Cancelled() const noexcept { return FCancelled; }
    // The text the window shows now ("12 of 1000", "12 found").
    QString Text() const;

    // How long work runs before the window shows (milliseconds).
    static int ShowAfterMs;
    // The window is updated at most this often (milliseconds): each update
    // lets the event loop run, which costs time of its own.
    static int UpdateEveryMs;

private:
    // Work on a thread that ends within this wait shows nothing and lets
    // no event run (milliseconds).
    static constexpr int QuickWorkMs = 20;

    void ShowWindow();
    // The window over work on a thread until ended(0) says it has ended.
    void ShowWhileRunning(const std::function<bool(std::chrono::milliseconds)>& ended,
                          const std::function<size_t()>& found, const std::function<void()>& stop);
    // Runs the event loop with the flags until done() returns true; done is
    // asked every 10 ms.
    static void RunEventsUntil(QEventLoop::ProcessEventsFlags flags, const std::function<bool()>& done);
    // Puts caption and total into the window.
    void ShowCaption();
    // Puts the count done into the window.
    void ShowDone();

    QWidget* FParent;
    QString FCaption;
    size_t FTotal;
    size_t FDone = 0;
    bool FCancellable;
    bool FCancelled = false;
    QElapsedTimer FClock;
    qint64 FLastUpdate = 0;
    QDialog* FDialog = nullptr;
    QLabel* FLabel = nullptr;
    QProgressBar* FBar = nullptr;
};

} // namespace zarlo
