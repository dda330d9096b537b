#include "ModuleRegsvr32.h"

#include "ComponentTable.h"
#include "RepairError.h"

namespace tollisk {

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
        m_prompter.openUrl(QString::fromLatin1(kDownloadPage));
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

void ModuleRegsvr32::resetFromMain()
{
    if (!m_ini.writeIniValue(iniSection(), QString::fromLatin1(kKeyFromMain), QStringLiteral("0")))
        m_prompter.message(m_ini.writeErrorText(), PromptIcon::Critical,
                           PromptButtons::Ok);
}

} // namespace tollisk
