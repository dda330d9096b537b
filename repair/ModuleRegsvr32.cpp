#include "ModuleRegsvr32.h"

#include "ComponentTable.h"
#include "OwnFile.h"
#include "RepairError.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <sys/stat.h>
#include <unistd.h>

namespace tollisk {

namespace {

// No settings file comes near this size: a larger one is not read at all,
// so that it can hold the tool for no longer than a small one would.
constexpr qint64 kMaxSettingsBytes = 1 << 20;

// The settings file is read only when it and its folder are the user's own
// and not links, and the file is a regular one of a sane size: a FIFO would
// block the read, and a link or a file of another user would give an address
// from elsewhere. Returns "" when it may be read (or is missing), else the
// reason to say.
QString settingsFileProblem(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_uid != ::geteuid() || !S_ISDIR(st.st_mode)))
        return QStringLiteral("设置文件夹不安全（是链接或属于其他用户），拒绝使用：") + folder;
    QFile opened;
    QString why;
    if (OwnFile::open(opened, file, kMaxSettingsBytes, &why) != OwnFile::State::Unusable)
        return {};
    // A link or another user's file is unsafe; anything else (a FIFO, a file
    // past the size) is only not read.
    const bool unsafe = ::lstat(QFile::encodeName(file).constData(), &st) == 0 &&
                        (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid());
    return (unsafe ? QStringLiteral("设置文件不安全，已忽略：%1\r\n原因：%2。")
                   : QStringLiteral("设置文件无法读取，已忽略：%1\r\n原因：%2。"))
        .arg(file, why);
}

// The longest address the tool hands on (no site's is longer; the opener
// takes no argument past 128 KB), and the part of one a message shows.
constexpr qsizetype kMaxAddressChars = 8192;
constexpr qsizetype kShownAddressChars = 300;

// An address as a message shows it: a long one only by its start and its length.
QString shownAddress(const QString &address)
{
    if (address.size() <= kShownAddressChars)
        return address;
    return address.left(kShownAddressChars) + QStringLiteral("…（共 %1 个字符）").arg(address.size());
}

} // namespace

ModuleRegsvr32::ModuleRegsvr32(ToolPaths paths, IniFile &ini, ComponentCheck &check, Prompter &prompter)
    : m_paths(std::move(paths)), m_ini(ini), m_check(check), m_prompter(prompter)
{
}

MainOutcome ModuleRegsvr32::Main()
{
    if (m_check.needsFirstRunSetup()) {
        if (!m_check.firstRunSetup()) {
            m_prompter.message(m_ini.writeErrorText(), PromptIcon::Critical,
                               PromptButtons::Ok);
            return {false, 1};
        }
        return {false, 0};
    }

    if (!m_check.healthCheck())
        return {true, 0};

    if (m_ini.readIniInt(iniSection(), QString::fromLatin1(kKeyFromMain)) > 0) {
        resetFromMain();
        try {
            startMainProgram();
        } catch (const RepairError &e) {
            m_prompter.message(e.description(), PromptIcon::Critical, PromptButtons::Ok);
            return {false, 1};
        }
        return {false, 0};
    }

    const QString text = QStringLiteral("没有发现需要修复的问题，如果软件无法运行可以尝试重新下载来安装。")
                         + QStringLiteral("\r\n\r\n")
                         + QStringLiteral("点击“是”打开软件下载页面，点击“否”直接退出。");
    if (m_prompter.message(text, PromptIcon::Information, PromptButtons::YesNo) == PromptAnswer::Yes)
        openDownloadPage();
    return {false, 0};
}

void ModuleRegsvr32::handOverAfterRepair()
{
    if (m_ini.readIniInt(iniSection(), QString::fromLatin1(kKeyFromMain)) > 0) {
        resetFromMain();
    } else {
        m_prompter.message(QStringLiteral("修复完成，将尝试重新运行软件！"), PromptIcon::Information,
                           PromptButtons::Ok);
    }
    startMainProgram();
}

void ModuleRegsvr32::startMainProgram()
{
    const QString program = m_paths.mainProgram();
    if (!m_prompter.startProgram(program, m_paths.toolDir))
        throw RepairError(QStringLiteral("无法启动主程序：") + program);
}

void ModuleRegsvr32::markRepairRequested()
{
    if (!m_ini.writeIniValue(iniSection(), QString::fromLatin1(kKeyOcxOk), QStringLiteral("0")))
        throw RepairError(m_ini.writeErrorText());
}

QString ModuleRegsvr32::downloadPage(QString *problem) const
{
    const QString why = settingsFileProblem(m_paths.settingsFile());
    if (problem)
        *problem = why;
    if (!why.isEmpty())
        return {};
    const QSettings settings(m_paths.settingsFile(), QSettings::IniFormat);
    const QVariant v = settings.value(QStringLiteral("Links/site"));
    // An address with a comma that is not in quotes reads as a list.
    QString site = (v.userType() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString())
                       .trimmed();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    if (site.isEmpty())
        return {};
    if (site.size() > kMaxAddressChars) {
        if (problem)
            *problem = QStringLiteral("设置文件中的地址太长（超过 %1 个字符），无法使用：\r\n%2")
                           .arg(kMaxAddressChars)
                           .arg(shownAddress(site));
        return {};
    }
    // Only a web page: file:, smb: or a program's name would open something
    // on this machine.
    const QUrl address(site);
    const QString scheme = address.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!address.isValid() || address.host().isEmpty() || !web) {
        if (problem)
            *problem = QStringLiteral("设置文件中的地址 %1 无法使用：只能是 http:// 或 https:// 开头的网页地址。")
                           .arg(shownAddress(site));
        return {};
    }
    return site + QStringLiteral("/Down.asp");
}

void ModuleRegsvr32::openDownloadPage()
{
    QString problem;
    const QString page = downloadPage(&problem);
    if (page.isEmpty()) {
        // An address that is set but cannot be used, or a file that cannot
        // be read, is said as such: only a missing address is "not set".
        const QString file = m_paths.settingsFile();
        m_prompter.message(problem.isEmpty()
                               ? QStringLiteral("没有设置软件下载页面的地址。\r\n\r\n请在设置文件\r\n") + file +
                                     QStringLiteral("\r\n的 [Links] 节中加入一行：\r\nsite=网站地址(其后接/Down.asp)")
                               : problem + QStringLiteral("\r\n\r\n软件下载页面的地址写在设置文件\r\n") + file +
                                     QStringLiteral("\r\n的 [Links] 节中：\r\nsite=网站地址(其后接/Down.asp)"),
                           PromptIcon::Information, PromptButtons::Ok);
        return;
    }
    switch (m_prompter.openUrl(page)) {
    case UrlOpened::Opened:
        return;
    case UrlOpened::NoProgram:
        m_prompter.message(QStringLiteral("无法打开网页：系统中没有可以打开网址的程序。\r\n\r\n") + shownAddress(page),
                           PromptIcon::Information, PromptButtons::Ok);
        return;
    case UrlOpened::ProgramFailed:
        m_prompter.message(QStringLiteral("无法打开网页：打开网址的程序运行失败。\r\n\r\n") + shownAddress(page),
                           PromptIcon::Information, PromptButtons::Ok);
        return;
    }
}

void ModuleRegsvr32::resetFromMain()
{
    if (!m_ini.writeIniValue(iniSection(), QString::fromLatin1(kKeyFromMain), QStringLiteral("0")))
        m_prompter.message(m_ini.writeErrorText(), PromptIcon::Critical,
                           PromptButtons::Ok);
}

} // namespace tollisk
