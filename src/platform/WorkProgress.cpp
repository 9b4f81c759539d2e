#include "platform/WorkProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace zarlo {

int TWorkProgress::ShowAfterMs = 400;
int TWorkProgress::UpdateEveryMs = 50;

namespace {

// Neither Escape nor the close button ends the window; it goes when the
// work ends. Where the work may be broken off, both ask for that as the
// Cancel button does.
class TProgressDialog : public QDialog {
public:
    TProgressDialog(QWidget* parent, Qt::WindowFlags flags, bool* cancelled) :
        QDialog(parent, flags),
        FCancelled(cancelled)
    {
    }
    void reject() override
    {
        if (FCancelled)
            *FCancelled = true;
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        reject();
    }

private:
    bool* FCancelled;
};

} // namespace

TWorkProgress::TWorkProgress(QWidget* parent, const QString& caption, size_t total, bool cancellable) :
    FParent(parent),
    FCaption(caption),
    FTotal(total),
    FCancellable(cancellable)
{
    FClock.start();
}

TWorkProgress::~TWorkProgress() { delete FDialog; }

QString TWorkProgress::Text() const { return QStringLiteral("%1 of %2").arg(FDone).arg(FTotal); }

void TWorkProgress::Step(size_t done)
{
    FDone = done;
    const qint64 now = FClock.elapsed();
    if (!FDialog) {
        if (now < ShowAfterMs)
            return;
        FDialog = new TProgressDialog(FParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                                      FCancellable ? &FCancelled : nullptr);
        FDialog->setObjectName(QStringLiteral("WorkProgress"));
        FDialog->setWindowTitle(FCaption);
        FDialog->setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(FDialog);
        FLabel = new QLabel(FDialog);
        FLabel->setTextFormat(Qt::PlainText);
        FBar = new QProgressBar(FDialog);
        FBar->setTextVisible(false);
        FBar->setRange(0, static_cast<int>(std::min<size_t>(FTotal, INT_MAX)));
        layout->addWidget(FLabel);
        layout->addWidget(FBar);
        if (FCancellable) {
            auto* cancel = new QPushButton(QStringLiteral("Cancel"), FDialog);
            cancel->setObjectName(QStringLiteral("WorkProgressCancel"));
            QObject::connect(cancel, &QPushButton::clicked, FDialog, &QDialog::reject);
            layout->addWidget(cancel, 0, Qt::AlignRight);
        }
        FDialog->setFixedWidth(260);
        FDialog->show();
        FLastUpdate = -UpdateEveryMs;
    }
    if (now - FLastUpdate < UpdateEveryMs && done != FTotal)
        return;
    FLastUpdate = now;
    FLabel->setText(FCaption + QStringLiteral(": ") + Text());
    FBar->setValue(static_cast<int>(std::min<size_t>(done, INT_MAX)));
    // Input for the blocked windows is dropped by the modal window; paint
    // and window-system events run.
    QCoreApplication::processEvents();
}

} // namespace zarlo
