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

    bool running() const { return running_; }
    // A transfer that receives nothing for this long is given up (30 s).
    void set_idle_timeout(int ms);

public slots:
    // Starts the update; while one runs, cancels it.
    void bbtnUpdateClick();
    void bbtnRunSoftClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load_lists();
    void step_bar();
    void cancel();
    bool fetch(const QString& name, const QString& staged);

    QString AppDir;
    QStringList DeleteList;
    QStringList UpdateList;
    QString BaseUrl;
    QHash<QString, QString> Sha256;  // file name -> expected digest, as listed
    TDownFile* DownFile = nullptr;
    bool running_ = false;
    bool cancelled_ = false;

    QProgressBar* ProBar = nullptr;
    QPushButton* bbtnUpdate = nullptr;
    QPushButton* bbtnRunSoft = nullptr;
};
