#include "Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace zarlo {

namespace {

std::optional<std::string> RunFileDialog(QWidget* parent, const TFileDialogSpec& spec, bool save)
{
    QFileDialog dlg(parent, QString::fromLocal8Bit(spec.Title), QString::fromLocal8Bit(spec.StartFolder),
                    QString::fromLocal8Bit(spec.Filter));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open: a typed name of a missing file is accepted; save: no question
    // before replacing a file.
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!spec.DefaultSuffix.empty())
        dlg.setDefaultSuffix(QString::fromLocal8Bit(spec.DefaultSuffix));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first().toLocal8Bit().toStdString();
}

} // namespace

std::optional<std::string> TQtDialogs::OpenFileName(const TFileDialogSpec& spec)
{
    return RunFileDialog(FParent, spec, false);
}

std::optional<std::string> TQtDialogs::SaveFileName(const TFileDialogSpec& spec)
{
    return RunFileDialog(FParent, spec, true);
}

void TQtDialogs::ShowError(const std::string& text)
{
    QMessageBox::critical(FParent, QStringLiteral("Zarlo"), QString::fromLocal8Bit(text));
}

} // namespace zarlo
