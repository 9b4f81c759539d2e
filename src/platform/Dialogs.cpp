#include "platform/Dialogs.h"

#include "common/Translate.h"

#include <QFileDialog>
#include <QMessageBox>

namespace zarlo {

namespace {

std::optional<std::string> RunFileDialog(QWidget* parent, const TFileDialogRequest& request, bool save)
{
    QFileDialog dlg(parent, QString::fromLocal8Bit(request.Title), QString::fromLocal8Bit(request.StartFolder),
                    QString::fromLocal8Bit(request.Filter));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open: a typed name of a missing file is accepted; save: no question
    // before replacing a file.
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.DefaultSuffix.empty())
        dlg.setDefaultSuffix(QString::fromLocal8Bit(request.DefaultSuffix));
    if (request.ChosenFilter && !request.ChosenFilter->empty())
        dlg.selectNameFilter(QString::fromLocal8Bit(*request.ChosenFilter));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    if (request.ChosenFilter)
        *request.ChosenFilter = dlg.selectedNameFilter().toLocal8Bit().toStdString();
    return dlg.selectedFiles().first().toLocal8Bit().toStdString();
}

} // namespace

std::string SongFileFilter(const std::vector<std::string>& extensions, bool playlists)
{
    std::string patterns;
    bool mp3 = false;
    for (const std::string& ext : extensions) {
        patterns += (patterns.empty() ? "*." : " *.") + ext;
        mp3 = mp3 || ext == "mp3";
    }
    const std::string all =
        (playlists ? Tr("Zarlo", "Playlists (*.m3u *.m3u8 *.xspf *.pls)") + ";;" : std::string()) +
        Tr("Zarlo", "All files (*)");
    if (extensions.size() == 1 && mp3)
        return "MP3 (*.mp3);;" + all;
    return Tr("Zarlo", "Music files") + " (" + patterns + ");;" + (mp3 ? "MP3 (*.mp3);;" : "") + all;
}

std::optional<std::string> TQtDialogs::OpenFileName(const TFileDialogRequest& request)
{
    return RunFileDialog(FParent, request, false);
}

std::optional<std::string> TQtDialogs::SaveFileName(const TFileDialogRequest& request)
{
    return RunFileDialog(FParent, request, true);
}

std::vector<std::string> TQtDialogs::OpenFileNames(const TFileDialogRequest& request)
{
    QFileDialog dlg(FParent, QString::fromLocal8Bit(request.Title), QString::fromLocal8Bit(request.StartFolder),
                    QString::fromLocal8Bit(request.Filter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // This mode allows several files and, unlike AnyFile above, refuses typed names that do not
    // exist.
    dlg.setFileMode(QFileDialog::ExistingFiles);
    std::vector<std::string> names;
    if (dlg.exec() != QDialog::Accepted)
        return names;
    for (const QString& name : dlg.selectedFiles())
        names.push_back(name.toLocal8Bit().toStdString());
    return names;
}

std::optional<std::string> TQtDialogs::ChooseFolder(const TFileDialogRequest& request)
{
    QFileDialog dlg(FParent, QString::fromLocal8Bit(request.Title), QString::fromLocal8Bit(request.StartFolder));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first().toLocal8Bit().toStdString();
}

namespace {

void RunMessageBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text)
{
    // The text may hold file names: shown as written, never as markup.
    QMessageBox box(icon, QStringLiteral("Zarlo"), QString(), QMessageBox::Ok, parent);
    // The box is built with an empty text so that the format is in force before the real text
    // arrives. Qt's default guesses the format from the content, so angle brackets in a name could
    // be taken as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromLocal8Bit(text));
    box.exec();
}

} // namespace

void TQtDialogs::ShowError(const std::string& text) { RunMessageBox(FParent, QMessageBox::Critical, text); }

void TQtDialogs::ShowMessage(const std::string& text) { RunMessageBox(FParent, QMessageBox::Information, text); }

TSaveAnswer TQtDialogs::AskSaveChanges(const std::string& question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zarlo"), QString(),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, FParent);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromLocal8Bit(question));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return TSaveAnswer::Save;
    case QMessageBox::Discard: return TSaveAnswer::Discard;
    default: return TSaveAnswer::Cancel;
    }
}

bool TQtDialogs::AskToGoOn(const std::string& question)
{
    return AskYesNo(question);
}

bool TQtDialogs::AskYesNo(const std::string& question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zarlo"), QString(), QMessageBox::Yes | QMessageBox::No,
                    FParent);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromLocal8Bit(question));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace zarlo
