#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

class QProgressBar;
class QPushButton;
class TDownFile;

// The update window: deletes and downloads the files named in Update.txt beside the
// program and starts the main program on request.
class TF_Update : public QDialog {
    Q_OBJECT
public:
    explicit TF_Update(QWidget* parent = nullptr);

    QString app_dir() const { return AppDir; }
    const QStringList& delete_list() const { return DeleteList; }
    const QStringList& update_list() const { return UpdateList; }

public slots:
    void bbtnUpdateClick();
    void bbtnRunSoftClick();

private:
    void load_lists();
    void step_bar();
    bool fetch(const QString& name, const QString& staged);

    QString AppDir;
    QStringList DeleteList;
    QStringList UpdateList;
    QString BaseUrl;
    QHash<QString, QString> Sha256;  // file name -> expected digest, as listed
    TDownFile* DownFile = nullptr;

    QProgressBar* ProBar = nullptr;
    QPushButton* bbtnUpdate = nullptr;
    QPushButton* bbtnRunSoft = nullptr;
};
