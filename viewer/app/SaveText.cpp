#include "SaveText.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

bool APP_SaveTextAs(QWidget* pParent, const QString& Text) {
  QFileDialog Dialog(pParent, QStringLiteral("Save as"), QString(),
                     QStringLiteral("Text files (*.txt);;All files (*)"));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (!Dialog.exec() || Dialog.selectedFiles().isEmpty()) {
    return false;
  }
  QSaveFile File(Dialog.selectedFiles().constFirst());
  if (File.open(QIODevice::WriteOnly) && File.write(Text.toUtf8()) >= 0 && File.commit()) {
    return true;
  }
  QMessageBox::warning(
      pParent, QStringLiteral("Save as"),
      QStringLiteral("Could not write %1: %2").arg(File.fileName(), File.errorString()));
  return false;
}
