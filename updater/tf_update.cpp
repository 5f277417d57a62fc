#include "tf_update.h"

#include "downfile.h"
#include "prompt.h"
#include "updatelist.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QCloseEvent>
#include <QDir>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

using updater::BoxIcon;
using updater::show_box;

namespace {

const QString kCaption = QStringLiteral("软件提示");

// The programs of the folder: a delivered copy must be executable.
bool is_program(const QString& name)
{
    return name == u"vendrik" || name == u"update";
}

std::filesystem::path fs_path(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool move_file(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(fs_path(from), fs_path(to), ec);
    return !ec;
}

// One file put in place; `kept` holds what it replaced, if anything.
struct Placed {
    QString target;
    QString kept;
};

// Moves a staged file over its target; the file it replaces is moved aside to `kept`
// first, so the change can be undone. A replaced file keeps its permissions; a new one
// gets those of its kind.
bool place(const QString& staged, const QString& target, const QString& kept, Placed* done)
{
    const QFileInfo old(target);
    done->target = target;
    done->kept.clear();
    if (old.exists() || old.isSymLink()) {
        if (!old.isFile())
            return false;
        QFile::setPermissions(staged, old.permissions());
        if (!move_file(target, kept))
            return false;
        done->kept = kept;
    } else {
        QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (is_program(old.fileName()))
            perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(staged, perms);
    }
    if (move_file(staged, target))
        return true;
    if (!done->kept.isEmpty())
        move_file(done->kept, target);
    return false;
}

// Puts the folder back as it was before the files of `placed` went in.
void undo(const QList<Placed>& placed)
{
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        if (it->kept.isEmpty())
            QFile::remove(it->target);
        else
            move_file(it->kept, it->target);
    }
}

}  // namespace

TF_Update::TF_Update(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TF_Update"));
    setWindowTitle(QStringLiteral("在线升级"));
    setFixedSize(428, 259);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(QStringLiteral("Tallyra在线升级！"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    auto* hint = new QLabel(QStringLiteral("请授权用户定期更新软件"), this);
    hint->setObjectName(QStringLiteral("Label2"));
    auto* progressLabel = new QLabel(QStringLiteral("下载进度："), this);
    progressLabel->setObjectName(QStringLiteral("Label3"));

    ProBar = new QProgressBar(this);
    ProBar->setObjectName(QStringLiteral("ProBar"));
    ProBar->setTextVisible(false);
    bbtnUpdate = new QPushButton(QStringLiteral("开始升级"), this);
    bbtnUpdate->setObjectName(QStringLiteral("bbtnUpdate"));
    bbtnRunSoft = new QPushButton(QStringLiteral("运行软件"), this);
    bbtnRunSoft->setObjectName(QStringLiteral("bbtnRunSoft"));
    bbtnUpdate->setAutoDefault(false);
    bbtnRunSoft->setAutoDefault(false);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progressLabel);
    progressRow->addWidget(ProBar, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(bbtnUpdate);
    buttonRow->addWidget(bbtnRunSoft);
    auto* right = new QVBoxLayout;
    right->addWidget(title);
    right->addWidget(hint);
    right->addStretch(1);
    right->addLayout(progressRow);
    right->addStretch(1);
    right->addLayout(buttonRow);
    auto* root = new QHBoxLayout(this);
    root->addWidget(picture);
    root->addLayout(right, 1);

    connect(bbtnUpdate, &QPushButton::clicked, this, &TF_Update::bbtnUpdateClick);
    connect(bbtnRunSoft, &QPushButton::clicked, this, &TF_Update::bbtnRunSoftClick);

    AppDir = updater::app_dir();
    DownFile = new TDownFile(this);
    load_lists();
    ProBar->setRange(0, int(UpdateList.size()) + 1);
    ProBar->setValue(0);
}

void TF_Update::load_lists()
{
    DeleteList.clear();
    UpdateList.clear();
    Sha256.clear();
    const QString listFile = AppDir + QStringLiteral("Update.txt");
    updater::IniFile ini;
    const bool present = QFileInfo(listFile).isFile() && ini.load(listFile);
    // One box for each of the two keys read, as the program always did.
    for (int i = 0; i < 2 && !present; ++i)
        show_box(this, BoxIcon::Error, kCaption,
                 QStringLiteral("读配置文件") + listFile + QStringLiteral("不存在"));

    const QString set = QStringLiteral("Set");
    DeleteList = updater::split_file_list(ini.value(set, QStringLiteral("DeleteFileList")));
    UpdateList = updater::split_file_list(ini.value(set, QStringLiteral("UpdateFileList")));
    BaseUrl = ini.value(set, QStringLiteral("BaseUrl"));
    if (BaseUrl.isEmpty())
        BaseUrl = QStringLiteral(TALLYRA_UPDATE_URL);
    if (!BaseUrl.endsWith(u'/'))
        BaseUrl += u'/';
    for (const QString& name : std::as_const(UpdateList)) {
        const QString digest = ini.value(QStringLiteral("SHA256"), name);
        if (!digest.isEmpty())
            Sha256.insert(name, digest);
    }
}

void TF_Update::step_bar()
{
    ProBar->setValue(qMin(ProBar->value() + 1, ProBar->maximum()));
}

bool TF_Update::fetch(const QString& name, const QString& staged)
{
    const QUrl url(BaseUrl + QString::fromLatin1(QUrl::toPercentEncoding(name)));
    if (!DownFile->Download(url, staged))
        return false;
    const QString expected = Sha256.value(name);
    return expected.isEmpty() || expected.compare(DownFile->sha256(), Qt::CaseInsensitive) == 0;
}

void TF_Update::bbtnUpdateClick()
{
    // While an update runs the button cancels it.
    if (running_) {
        cancel();
        return;
    }
    // A name is joined to the program folder and the address; refuse before touching anything.
    for (const QString& name : DeleteList + UpdateList) {
        if (!updater::valid_file_name(name)) {
            show_box(this, BoxIcon::Error, kCaption, QStringLiteral("升级失败! 文件名不合法: ") + name);
            return;
        }
    }

    running_ = true;
    cancelled_ = false;
    bbtnUpdate->setText(QStringLiteral("取消升级"));
    bbtnRunSoft->setEnabled(false);
    step_bar();
    // Every file is staged beside the program first, so a failed download leaves the
    // installed files as they were; the staging folder goes away with this object.
    QTemporaryDir staging(AppDir + QStringLiteral(".update-XXXXXX"));
    QStringList failed;
    for (const QString& name : std::as_const(UpdateList)) {
        if (cancelled_)
            break;
        step_bar();
        // A folder in the way could not be replaced later, after other files had changed.
        if (!staging.isValid() || QFileInfo(AppDir + name).isDir() || !fetch(name, staging.filePath(name)))
            failed << name;
    }
    running_ = false;
    bbtnUpdate->setText(QStringLiteral("开始升级"));
    bbtnRunSoft->setEnabled(true);
    if (cancelled_) {
        show_box(this, BoxIcon::Information, kCaption, QStringLiteral("升级已取消，软件没有改动。"));
        return;
    }

    if (failed.isEmpty()) {
        // Every file goes in before anything is deleted; when one cannot, those already
        // in are taken out again and the folder is as it was.
        const QString keptDir = staging.filePath(QStringLiteral(".kept"));
        QDir().mkpath(keptDir);
        QList<Placed> placed;
        QSet<QString> names;
        for (const QString& name : std::as_const(UpdateList)) {
            if (names.contains(name))
                continue;
            Placed done;
            if (!place(staging.filePath(name), AppDir + name, keptDir + u'/' + name, &done)) {
                failed << name;
                break;
            }
            placed << done;
            names.insert(name);
        }
        if (!failed.isEmpty()) {
            undo(placed);
        } else {
            // A name on both lists was just delivered: it stays.
            for (const QString& name : std::as_const(DeleteList)) {
                const QFileInfo file(AppDir + name);
                if (!names.contains(name) && file.isFile())
                    QFile::remove(file.filePath());
            }
        }
    }

    if (!failed.isEmpty()) {
        show_box(this, BoxIcon::Error, kCaption,
                 QStringLiteral("升级失败! 以下文件未能更新: ") + failed.join(QStringLiteral(", ")));
        return;
    }
    if (ProBar->value() == ProBar->maximum())
        show_box(this, BoxIcon::Information, kCaption,
                 QStringLiteral("恭喜你! 升级完成! 软件共更新 %1 个文件! :)").arg(UpdateList.size()));
}

void TF_Update::cancel()
{
    cancelled_ = true;
    DownFile->cancel();
}

void TF_Update::set_idle_timeout(int ms)
{
    DownFile->set_idle_timeout(ms);
}

void TF_Update::reject()
{
    // Esc or the close box during an update cancel it; the window stays.
    if (running_) {
        cancel();
        return;
    }
    QDialog::reject();
}

void TF_Update::closeEvent(QCloseEvent* event)
{
    if (running_) {
        cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TF_Update::bbtnRunSoftClick()
{
    const QString program = AppDir + QStringLiteral("vendrik");
    if (!QFileInfo(program).isFile())
        return;
    if (QProcess::startDetached(program, {}))
        close();
}
