#include "shell/MainWindow.h"

#include "shell/SiteLinks.h"
#include "store/Errors.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/TextHelpers.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTabWidget>

namespace {
// The engine lock limit written at every start.
constexpr qint32 kMaxLocksPerFile = 143165576;
const QString kTextKey = QStringLiteral("Mainform");
}  // namespace

MainWindow::MainWindow(const AppPaths &paths, QWidget *parent) : QMainWindow(parent), m_db(paths)
{
    m_state.paths = paths;
    Form_Initialize();
    buildFrame();
}

MainWindow::~MainWindow() = default;

void MainWindow::Form_Initialize()
{
    m_db.restoreDataArchive();
}

void MainWindow::buildFrame()
{
    setWindowTitle(QStringLiteral("十一选五缩水过滤软件"));
    m_topTabs = new QTabWidget(this);
    for (const char *caption : {" 历史开奖数据 ", " 设置过滤条件 ", " 生成投注号码 "})
        m_topTabs->addTab(new QLabel(m_topTabs), QString::fromUtf8(caption));
    setCentralWidget(m_topTabs);
    resize(1024, 700);
}

bool MainWindow::Form_Load()
{
    Prompter &ask = Seams::prompter();
    try {
        m_state.KuaiSuPage2Visible = false;
        m_state.KuaiSuPageCaption = QStringLiteral("下一页>");

        const QString working = m_state.paths.workingDatabase();
        if (!QFile::exists(working)) {
            const QString copy = m_state.paths.databaseBackupFile();
            if (!QFile::exists(copy)) {
                ask.message(QStringLiteral("数据文件丢失，程序无法运行，请重新安装！"));
                return false;
            }
            if (!QFile::copy(copy, working))
                throw AppError(QStringLiteral("无法复制数据文件：") + copy);
            QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner);
        }

        WorkingDatabase::setJetMaxLocksPerFile(kMaxLocksPerFile);
        m_db.compactMainDatabase(working, true);

        try {
            m_db.openDatabase();
        } catch (const AppError &e) {
            ask.message(e.text() + QStringLiteral("(文件丢失,需要重新安装!)"), PromptIcon::Information);
            return false;
        }

        show();
        m_state.BaseCaption = windowTitle();

        {
            QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 模式 FROM 用户模式"));
            m_state.UserMode = q.next() ? q.value(0).toInt() : 0;
        }
        if (m_state.UserMode == 0) {
            m_state.UserMode = 1;
            Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 用户模式 SET 模式=?"), {m_state.UserMode});
        }

        if (IssueQueries().getUpcomingQiHao() <= 1)
            ask.message(QStringLiteral("历史开奖数据库中无记录，请选择相应的开奖数据添加！"));
        return true;
    } catch (const AppError &e) {
        startupFailed(e.text());
        return false;
    } catch (const std::exception &e) {
        startupFailed(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void MainWindow::startupFailed(const QString &error)
{
    const QString site = SiteLinks::getSiteBaseURL();
    Seams::prompter().message(QStringLiteral("程序初始化失败，请访问网站获取帮助：") + error +
                                  QStringLiteral("\r\n\r\n") + site,
                              PromptIcon::None, PromptButtons::Ok, QStringLiteral("程序启动失败"));
    Seams::prompter().openUrl(site);
}

bool MainWindow::Form_Unload(bool ask)
{
    if (m_unloaded)
        return true;
    if (ask &&
        Seams::prompter().message(QStringLiteral("确认要退出吗？"), PromptIcon::Information, PromptButtons::YesNo) !=
            PromptAnswer::Yes)
        return false;
    m_unloaded = true;
    WorkingDatabase::closeDatabase();
    // Only this path keeps the changes of a run: pack, then replace the
    // archive of the program folder. A failure leaves the previous archive.
    if (!m_db.backupDataArchive() || !m_db.copyExitArchiveOverDataArchive())
        Seams::prompter().message(QStringLiteral("保存数据失败，本次运行的修改未能写入数据文件！\r\n") +
                                      m_state.paths.dataArchiveFile(),
                                  PromptIcon::Critical);
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (Form_Unload(true))
        event->accept();
    else
        event->ignore();
}
