#include "SaveText.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>

// The dialog is a child of the window, so closing the window while the dialog is open
// deletes the dialog too: it must not live on this stack, and neither it nor the window may
// be touched once the dialog's loop has returned without them.
static QString _AskFileName(QWidget* pParent) {
  QPointer<QFileDialog> pDialog =
      new QFileDialog(pParent, QStringLiteral("Save as"), QString(),
                      QStringLiteral("Text files (*.txt);;All files (*)"));
  pDialog->setAcceptMode(QFileDialog::AcceptSave);
  pDialog->setDefaultSuffix(QStringLiteral("txt"));
  const bool Accepted = pDialog->exec() == QDialog::Accepted;
  if (!pDialog) {
    return QString();
  }
  QStringList aFile = pDialog->selectedFiles();
  delete pDialog;
  return Accepted && !aFile.isEmpty() ? aFile.constFirst() : QString();
}

bool APP_SaveTextAs(QWidget* pParent, const QString& Text) {
  QPointer<QWidget> pOwner(pParent);
  QString FileName = _AskFileName(pParent);
  if (FileName.isEmpty()) {
    return false;
  }
  QSaveFile File(FileName);
  if (File.open(QIODevice::WriteOnly) && File.write(Text.toUtf8()) >= 0 && File.commit()) {
    return true;
  }
  QMessageBox::warning(
      pOwner, QStringLiteral("Save as"),
      QStringLiteral("Could not write %1: %2").arg(File.fileName(), File.errorString()));
  return false;
}
