/*
 * Builds the main window's fixed help texts as strings with CRLF line breaks. Only the usage steps
 * depend on input: the settings file path goes in at %1.
 */
#include "shell/HelpTexts.h"

namespace HelpTexts {

QString Text_sybz(const QString &settingsFile)
{
    // arg is applied to the first literal only, so the later steps are never scanned for markers
    // that the path could fill.
    return QStringLiteral(
               "使用步骤：\r\n\r\n"
               "1、保证历史开奖数据正确、完整：在“历史开奖数据”页面点击“今日开奖”下载最新的开奖数据"
               "（本程序不带任何开奖网站的地址，下载前先在设置文件\r\n%1\r\n中写入开奖结果网页的地址），"
               "也可以点击“导入数据”从文本文件导入开奖数据，或手工录入开奖号码；\r\n\r\n")
               .arg(settingsFile) +
           QStringLiteral(
        "2、在“设置过滤条件”页面选取号码，可以参考号码遗漏分析等图表；\r\n\r\n"
        "3、设置各项过滤条件及缩水条件，包括自定义过滤条件；\r\n\r\n"
        "4、在“生成投注号码”页面点击“第一步：初始化”，生成未经过滤的全部号码组合；\r\n\r\n"
        "5、点击“第二步：过滤缩水”，按设定的条件过滤号码并缩水；\r\n\r\n"
        "6、可以点击“精选号码”只保留得分最高的号码（精选后缩水的完整性将被破坏）；\r\n\r\n"
        "7、点击“导出”把号码导出到文本文件，以便排版和打印；\r\n\r\n"
        "8、开奖后把开奖号码添加到历史开奖数据中，然后点击“开奖核对”。");
}

QString Text_yxgz(const QString &settingsFile)
{
    // The closing rule is thirty full-width number signs (U+FF03) after a blank line.
    return Text_sybz(settingsFile) + QStringLiteral("\r\n\r\n") + QString(30, QChar(0xFF03));
}

QString Text_dingyi()
{
    return QStringLiteral(
        "十一选五游戏规则：\r\n\r\n"
        "1、每期从01至11共11个号码中开出5个号码，开出的号码互不相同；\r\n\r\n"
        "2、投注时从01至11中选择5个号码为一注（任选五），所选号码与开奖号码全部相同即为中奖；\r\n\r\n"
        "3、各地的玩法、开奖时间和奖金以当地彩票中心公布的规则为准。");
}

QString Text_closeUAC()
{
    const QString crlf = QStringLiteral("\r\n");
    // Three line breaks separate the notes for the two Windows versions.
    return QStringLiteral("VISTA系统下关闭UAC方法：") + crlf + crlf +
           QStringLiteral("关闭“UAC”：开始-> 控制面板-> 用户帐户-> 打开或关闭帐户控制-> 界面中的钩去掉-> 确定  重启计算机") +
           crlf + crlf + crlf + QStringLiteral("Windows7系统下关闭UAC方法：") + crlf + crlf +
           QStringLiteral("关闭“UAC”：开始-> 控制面板-> 系统和安全-> 在“操作中心”点击“更改用户帐户控制设置”-> "
                          "把滑块拉到最下面-> 确定 重启计算机") +
           crlf;
}

}  // namespace HelpTexts
