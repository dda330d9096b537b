/*
 * Tests the status bar's texts, both as StatusBarTexts functions and on the live bar; how
 * SiteLinks opens the configured site and draw pages, fetches pages and refuses addresses; and
 * LotteryTypes with its selection window. Web access goes through FakeWeb, which the Links fixture
 * installs into SiteLinks; it answers from in-memory maps and records every address asked for.
 * Opened addresses, messages and input questions go to ScriptedPrompter, so each test checks what
 * would be opened, fetched or said with no network and no desktop. A FixedClock installed through
 * Seams makes the status bar's dates fixed.
 */
#include "store/LotteryTypes.h"
#include "shell/MainStatusBar.h"
#include "shell/SiteLinks.h"
#include "store/UrlPageText.h"
#include "shell/StatusBarTexts.h"
#include "store/TextHelpers.h"
#include "store/Errors.h"
#include "store/Gbk.h"
#include "store/Sql.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "SpyWindow.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <functional>
#include <tuple>

namespace {

// ----- Status bar -----

TEST(StatusBarTexts, ComingIssueAndToday)
{
    const QDate today(2026, 3, 15);
    const QString shortDate = QStringLiteral("2026/3/15");
    // The date is written as year/month/day without padding, and the same date appears twice
    // because both the draw day and today are passed.
    EXPECT_EQ(StatusBarTexts::panel3(26031509, today, today),
              QStringLiteral("     ※※※  26031509 期 于 ") + shortDate + QStringLiteral(" 开奖     今天是： ") + shortDate +
                  QStringLiteral("  ※※※     "));
    // Issue 0, the value for an empty history, is still written out as it stands.
    EXPECT_TRUE(StatusBarTexts::panel3(0, today, today).startsWith(QStringLiteral("     ※※※  0 期 于 ")));
}

TEST(StatusBarTexts, UpToDateOnceADrawWasStoredToday)
{
    const QDate today(2026, 3, 15);
    const struct {
        QDate last;
        bool upToDate;
    } cases[] = {{today, true}, {today.addDays(-1), false}, {QDate(1899, 12, 30), false}, {QDate(), false},
                 {today.addDays(1), true}};
    for (const auto &k : cases)
        EXPECT_EQ(StatusBarTexts::panel1(k.last, today),
                  k.upToDate ? StatusBarTexts::upToDateText() : StatusBarTexts::incompleteText())
            << k.last.toString().toStdString();
    EXPECT_EQ(StatusBarTexts::upToDateText(), QStringLiteral("  ☆☆☆  历史记录： 已更新！  ☆☆☆  "));
    EXPECT_EQ(StatusBarTexts::incompleteText(),
              QStringLiteral(" ◆◇◆→  历史记录： 不完整，请下载或手工添加开奖记录  ←◆◇◆  "));
}

TEST(StatusBarTexts, PanelTwoKeepsItsWidthUnlessMoreThanTwoHundredIsLeft)
{
    // What is left is 10000 - 4000 - 5600 = 400, more than 200, so panel 2 takes 400; 9801 leaves
    // 201 and gives 201.
    EXPECT_FLOAT_EQ(StatusBarTexts::panel2Width(10000, 4000, 5600, 1500), 400);
    EXPECT_FLOAT_EQ(StatusBarTexts::panel2Width(9801, 4000, 5600, 1500), 201);
    // 9800 leaves exactly 200, which is not more than 200, so the given width 1500 is kept; 3000
    // leaves a negative amount and keeps 1500 too.
    EXPECT_FLOAT_EQ(StatusBarTexts::panel2Width(9800, 4000, 5600, 1500), 1500);
    EXPECT_FLOAT_EQ(StatusBarTexts::panel2Width(3000, 4000, 5600, 1500), 1500);
}

TEST(StatusBar, ShowsTheHistoryStateAndTheComingIssue)
{
    TestEnv env(false);
    // The clock is fixed to 2026-03-15 20:00 so that a draw dated that day counts as stored today.
    FixedClock clock(QDateTime(QDate(2026, 3, 15), QTime(20, 0)));
    Seams::setClock(&clock);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // Empty history: issue 0, incomplete.
    EXPECT_TRUE(w.StatusBar()->text(3).startsWith(QStringLiteral("     ※※※  0 期 于 ")));
    EXPECT_EQ(w.StatusBar()->text(1), StatusBarTexts::incompleteText());

    // A draw of today makes the history up to date and the coming issue 26031509 + 1 = 26031510
    // once showStatusBar reads the database again.
    TestEnv::insertDraw(26031509, 2, 4, 6, 8, 10, QStringLiteral("2026-03-15"));
    w.showStatusBar();
    EXPECT_TRUE(w.StatusBar()->text(3).startsWith(QStringLiteral("     ※※※  26031510 期 于 ")));
    EXPECT_EQ(w.StatusBar()->text(1), StatusBarTexts::upToDateText());
    // Panels 1 and 3 fit their texts whole; panel 2 takes the rest.
    for (int panel : {1, 3}) {
        const QLabel *l = w.StatusBar()->panel(panel);
        // A panel whose content width is at least the text's advance shows its text whole.
        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text())) << panel;
    }
    w.setStatusText(QStringLiteral("正在下载..."));
    EXPECT_EQ(w.StatusBar()->text(2), QStringLiteral("正在下载..."));
    w.Form_Unload(false);
    // The clock is taken out again, so later tests read the real time.
    Seams::setClock(nullptr);
}

// ----- Web links -----

// Pages by address, sent as UTF-8 (or as the bytes given); an address without
// a page gets no answer.
class FakeWeb : public PageFetcher {
public:
    // Page texts by fully encoded address, served as UTF-8 with a UTF-8 content type.
    QHash<QString, QString> pages;
    // Raw bodies with their own content type, for testing charset detection on bytes that are not
    // UTF-8.
    QHash<QString, std::pair<QByteArray, QByteArray>> rawPages;  // body, Content-Type
    // Every address asked for, in order, including those that got no page.
    QStringList fetched;
    FetchedPage fetch(const QUrl &url, const std::function<bool()> &, const FetchProgress &) override
    {
        // The fully encoded form is both the lookup key and what is recorded, so tests must key
        // their pages by that same form.
        const QString address = url.toString(QUrl::FullyEncoded);
        fetched << address;
        FetchedPage page;
        if (pages.contains(address)) {
            page.body = pages.value(address).toUtf8();
            page.contentType = "text/html; charset=utf-8";
        } else if (rawPages.contains(address)) {
            std::tie(page.body, page.contentType) = rawPages.value(address);
        } else {
            // An unknown address gets the page as default-built, without setting complete or
            // status.
            return page;
        }
        // Only a served page is marked complete with status 200.
        page.complete = true;
        page.status = 200;
        return page;
    }
    // Fetches answer at once, so the fetcher is never busy and stop has nothing to end.
    bool isBusy() const override { return false; }
    void stop() override {}
};

class Links : public ::testing::Test {
protected:
    // A page that does not come ends the wait after 51 ticks of 1 ms.
    void SetUp() override { SiteLinks::setFetcher(&web, 1); }
    // The fetcher is removed before the fixture's FakeWeb is destroyed, so no later SiteLinks call
    // reaches a dead object.
    void TearDown() override { SiteLinks::setFetcher(nullptr); }
    FakeWeb web;
};

TEST_F(Links, TheSiteIsOpenedAsSetAndWithoutItAShortMessageSaysWhereToSetIt)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // The start-up's own records are dropped, so the record counts below are the clicks' alone.
    prompter.clear();
    // No site is shipped: the banner only says where to set it.
    w.ImageVudaZAW_Click();
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.records()[0].kind, PromptRecord::Message);
    EXPECT_EQ(prompter.records()[0].icon, PromptIcon::Information);
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("没有设置网站的地址。")));
    // The message names the settings file, the section and the key, so the player knows where to
    // put the site.
    EXPECT_TRUE(prompter.lastMessage().contains(env.paths().settingsFile()));
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("[Links]")));
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("site=")));

    prompter.clear();
    env.setSetting(ResultsSites::siteKey(), QStringLiteral("https://pravik.lan/"));
    // The site button and the banner read the same setting, and it is read at click time, since it
    // was set after the window loaded.
    w.cmm_Autochosenumber_Click();
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.records()[0].kind, PromptRecord::OpenUrl);
    EXPECT_EQ(prompter.records()[0].text, QStringLiteral("https://pravik.lan/"));
    // The configured site is handed to the opener unchanged and is never fetched first.
    EXPECT_TRUE(web.fetched.isEmpty()) << "the site is opened as it is set, nothing is fetched";
    w.Form_Unload(false);
}

// A settings file past 1 MB (here a site of 15,000,000 characters) is not
// read: the banner says why at once, naming the file, and what to do, with
// no line to add (the line may well be there), and opens nothing.
TEST_F(Links, TheBannerSaysWhyASettingsFilePastOneMegabyteIsNotRead)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    QDir().mkpath(env.paths().settingsDir());
    // The file is 15,000,000 characters plus its line, about 15,000,035 bytes, which shown in MB
    // is 15,000,035 / 1,048,576 ≈ 14.3.
    writeFileBytes(env.paths().settingsFile(), "[Links]\nsite=https://pravik.lan/" + QByteArray(15000000, 'a') + "\n");
    prompter.clear();
    w.ImageVudaZAW_Click();
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.records()[0].kind, PromptRecord::Message);
    EXPECT_EQ(prompter.records()[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompter.lastMessage(),
              QStringLiteral("设置文件无法读取，已忽略：%1\r\n原因：文件太大（14.3 MB），超过了程序能处理的大小（1.0 MB）。"
                             "\r\n\r\n请删去其中多余的内容，使它不超过 1 MB（几个网址只需几百字节）。")
                  .arg(env.paths().settingsFile()));
    EXPECT_TRUE(web.fetched.isEmpty());
    w.Form_Unload(false);
}

// When the desktop has no program that opens an address, every link of the
// window says so in a short message, with the address.
TEST_F(Links, AnAddressNothingOpensIsSaid)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // The prompter now reports that no program could open an address, so each link must follow its
    // OpenUrl record with a message.
    prompter.openUrlResult = false;
    const QString site = QStringLiteral("https://pravik.lan/"), base = QStringLiteral("https://results.lan/kaijiang/");
    env.setSetting(ResultsSites::siteKey(), site);
    env.setSetting(ResultsSites::drawPagesKey(), base);
    // The draw page exists in the fake web, so the draw link gets past its fetch and tries to open
    // the page.
    web.pages[base + QStringLiteral("08118.html")] = QStringLiteral("<p>开奖号码</p>");
    const struct {
        const char *what;
        std::function<void()> click;
        QString address;
    } links[] = {
        {"the banner", [&] { w.ImageVudaZAW_Click(); }, site},
        {"the site button", [&] { w.cmm_Autochosenumber_Click(); }, site},
        {"a draw's page",
         [&] {
             // 2008118 gives the page 08118.html under the draw-pages address.
             prompter.answerInput(QStringLiteral("2008118"));
             w.cmm_kjqk_Click();
         },
         base + QStringLiteral("08118.html")},
    };
    for (const auto &link : links) {
        SCOPED_TRACE(link.what);
        prompter.clear();
        link.click();
        ASSERT_GE(prompter.records().size(), 2);
        // The opening attempt is the next to last record and the message about its failure the
        // last one.
        const PromptRecord &opened = prompter.records()[prompter.records().size() - 2];
        EXPECT_EQ(opened.kind, PromptRecord::OpenUrl);
        EXPECT_EQ(opened.text, link.address);
        EXPECT_EQ(prompter.records().last().kind, PromptRecord::Message);
        EXPECT_EQ(prompter.lastMessage(),
                  QStringLiteral("无法打开网页：系统中没有可以打开网址的程序。\r\n\r\n") + link.address);
        EXPECT_EQ(prompter.lastMessage(), SiteLinks::cannotOpenText(link.address));
    }
    w.Form_Unload(false);
}

// A site address of the settings file that is no web page is never handed
// to the desktop's opener: it would open a file or a program here.
TEST_F(Links, AnAddressThatIsNoWebPageIsNotOpened)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // A file address, a network share, a plain path and a script address are all refused; none
    // leads to an OpenUrl record.
    for (const QString &site : {QStringLiteral("file:///etc/passwd"), QStringLiteral("smb://share/x"),
                                QStringLiteral("/usr/bin/xterm"), QStringLiteral("javascript:alert(1)")}) {
        SCOPED_TRACE(site.toStdString());
        env.setSetting(ResultsSites::siteKey(), site);
        prompter.clear();
        w.cmm_Autochosenumber_Click();
        for (const PromptRecord &r : prompter.records())
            EXPECT_NE(r.kind, PromptRecord::OpenUrl);
        EXPECT_EQ(prompter.lastMessage(), SiteLinks::notWebAddressText(site));
    }
    w.Form_Unload(false);
}

// An address far longer than any web page's (the desktop's opener takes
// none past 128 KB) is refused at once, for what it is, and shown by its
// start only: nothing is opened, fetched or asked.
TEST_F(Links, AnAddressTooLongForAWebPageIsRefusedAtOnce)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    // 19 characters of site plus 200,000 give 200,019, far past the 8192 limit.
    const QString site = QStringLiteral("https://pravik.lan/") + QString(200000, QLatin1Char('a'));
    env.setSetting(ResultsSites::siteKey(), site);
    // The draw-pages address is the same long string, so the draw link is refused for its base
    // before any question is asked, as the single record shows.
    env.setSetting(ResultsSites::drawPagesKey(), site);
    const struct {
        const char *what;
        std::function<void()> click;
    } links[] = {
        {"the banner", [&] { w.ImageVudaZAW_Click(); }},
        {"the site button", [&] { w.cmm_Autochosenumber_Click(); }},
        {"a draw's page", [&] { w.cmm_kjqk_Click(); }},
    };
    for (const auto &link : links) {
        SCOPED_TRACE(link.what);
        prompter.clear();
        link.click();
        ASSERT_EQ(prompter.records().size(), 1);
        EXPECT_EQ(prompter.records()[0].kind, PromptRecord::Message);
        EXPECT_EQ(prompter.lastMessage(), QStringLiteral("无法打开网页：网址太长（超过 8192 个字符）。\r\n\r\n") +
                                              site.left(300) + QStringLiteral("…（共 200019 个字符）"));
        EXPECT_EQ(prompter.lastMessage(), SiteLinks::tooLongText(site));
        EXPECT_TRUE(web.fetched.isEmpty());
    }
    // A web page's address of a sane length is not.
    EXPECT_EQ(SiteLinks::tooLongText(QStringLiteral("https://pravik.lan/") + QString(8192 - 19, QLatin1Char('a'))), QString());
    w.Form_Unload(false);
}

TEST_F(Links, PagesAreReadInTheCharsetTheyDeclare)
{
    const QString address = QStringLiteral("https://results.example.net/kaijiang/08118.html");
    const QString html = QStringLiteral("<p>开奖号码</p>");
    // The charset named in the Content-Type header decodes GBK bytes.
    web.rawPages[address] = {Gbk::encode(html), "text/html; charset=gb2312"};
    EXPECT_EQ(SiteLinks::getWebHTML(address), html);
    // With no charset in the header, a meta tag in the body is followed, and the tag stays part of
    // the returned text.
    web.rawPages[address] = {QByteArray("<meta charset=\"utf-8\">") + html.toUtf8(), "text/html"};
    EXPECT_EQ(SiteLinks::getWebHTML(address), QStringLiteral("<meta charset=\"utf-8\">") + html);
    // A page that names no charset is read as GBK.
    web.rawPages[address] = {Gbk::encode(html), "text/html"};
    EXPECT_EQ(SiteLinks::getWebHTML(address), html);
    // An address that gets no page gives an empty string.
    EXPECT_EQ(SiteLinks::getWebHTML(QStringLiteral("https://results.example.net/kaijiang/none.html")), QString());
}

// A link page says what it is near its top: of a page of 16 MB only the
// start is read, so the window is not held while it is.
TEST_F(Links, OfALargePageOnlyItsStartIsRead)
{
    const QString address = QStringLiteral("https://results.example.net/kaijiang/08118.html");
    const QString head = QStringLiteral("<title>第08118期开奖详情</title>");
    // 8 << 20 two-byte GBK characters make 16 MiB after the head, which the ASSERT confirms.
    web.rawPages[address] = {Gbk::encode(head + QString(8 << 20, QChar(u'号'))), "text/html; charset=gb2312"};
    ASSERT_EQ(web.rawPages[address].first.size(), Gbk::encode(head).size() + (16 << 20));
    const QString html = SiteLinks::getWebHTML(address);
    EXPECT_TRUE(html.startsWith(head + QStringLiteral("号号号"))) << html.left(100).toStdString();
    // The text comes from at most kReadBytes bytes; since those bytes are mostly two-byte
    // characters they give about half as many characters, hence the lower bound.
    EXPECT_LE(html.size(), UrlPageText::kReadBytes);
    EXPECT_GE(html.size(), UrlPageText::kReadBytes / 2 - 1);
}

TEST_F(Links, DrawPageAsksForAnIssueAndOpensItsPage)
{
    TestEnv env(false);
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    SpyWindow w(env.paths());
    ASSERT_TRUE(w.Form_Load());
    prompter.clear();
    // Not set: a short message, no question and no page.
    w.cmm_kjqk_Click();
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("没有设置开奖详情网页的地址。")));
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("drawpages=")));
    EXPECT_TRUE(web.fetched.isEmpty());

    const QString base = QStringLiteral("https://results.lan/kaijiang/");
    env.setSetting(ResultsSites::drawPagesKey(), base);
    web.pages[base + QStringLiteral("08118.html")] = QStringLiteral("<p>开奖号码</p>");
    web.pages[base + QStringLiteral("21241.html")] = QStringLiteral("<p>开奖号码</p>");

    const struct {
        bool cancel;
        const char *answer;
        const char *requested;  // "" when nothing is fetched
        bool opened;
    } cases[] = {
        {true, "", "", false},
        {false, "2008118", "08118.html", true},
        {false, "118", "118.html", false},
        // The issue is read whole: ten digits are an issue, anything else is refused.
        {false, "2026121241", "21241.html", true},
        {false, " 2026121241 ", "21241.html", true},  // blanks around it are no part of the issue
        {false, "1/?x#", "", false},
        {false, "20261212411", "", false},
    };
    for (const auto &k : cases) {
        prompter.clear();
        web.fetched.clear();
        if (k.cancel)
            prompter.cancelInput();
        else
            prompter.answerInput(QString::fromUtf8(k.answer));
        w.cmm_kjqk_Click();
        const PromptRecord &ask = prompter.records().first();
        EXPECT_EQ(ask.text, QStringLiteral("请输入您要查询的期号（如:2008118）：")) << k.answer;
        EXPECT_EQ(ask.title, QStringLiteral("输入要查询的期号")) << k.answer;
        // The question's default answer is 0, the coming issue of an empty history.
        EXPECT_EQ(ask.arguments.value(0), QStringLiteral("0")) << k.answer;  // the latest issue
        if (!*k.requested) {
            EXPECT_TRUE(web.fetched.isEmpty()) << k.answer;
            // Refused input gets one message and no fetch, while cancelling gets nothing at all.
            EXPECT_EQ(prompter.messages().size(), k.cancel ? 0 : 1) << k.answer;
            continue;
        }
        EXPECT_EQ(web.fetched, QStringList{base + QString::fromLatin1(k.requested)}) << k.answer;
        if (k.opened) {
            EXPECT_EQ(prompter.records().last().kind, PromptRecord::OpenUrl) << k.answer;
            EXPECT_EQ(prompter.records().last().text, base + QString::fromLatin1(k.requested)) << k.answer;
        } else {
            EXPECT_EQ(prompter.lastMessage(), QStringLiteral("很抱歉，没有找到该期的开奖数据。请稍后再试。。。")) << k.answer;
        }
    }
    w.Form_Unload(false);
}

// ----- Lottery types -----

TEST(LotteryTypes, ChoosingAGameLeavesExactlyThatOneInUse)
{
    TestEnv env;
    const QList<LotteryTypes::Type> types = LotteryTypes::readTypes();
    // The shipped table has 29 games with indices 0 to 28.
    ASSERT_EQ(types.size(), 29);
    EXPECT_EQ(types.first().name, QStringLiteral("山东11选5(十一运夺金)"));
    EXPECT_EQ(types.last().index, 28);
    LotteryTypes::setTypeInUse(5);
    // Each setTypeInUse clears the others, so after 5 and then 12 only 12 is in use.
    LotteryTypes::setTypeInUse(12);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT group_concat(序号) FROM 彩票类型 WHERE 使用<>0")).toString(),
              QStringLiteral("12"));
}

TEST(LotteryTypes, AGameThatIsNotThereChangesNothing)
{
    TestEnv env;
    LotteryTypes::setTypeInUse(3);
    // Index 29 has no row: the call throws DbError and the earlier choice, 3, stays the only one
    // in use.
    EXPECT_THROW(LotteryTypes::setTypeInUse(29), DbError);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT group_concat(序号) FROM 彩票类型 WHERE 使用<>0")).toString(),
              QStringLiteral("3"));
}

TEST(LotteryTypes, RowsWithoutAnOptionAreLeftOut)
{
    TestEnv env;
    // Rows at 30 and -1 have no option in the selection window and are not read.
    Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO 彩票类型 (序号, 名称, 使用) VALUES (30, '试验', 0), (-1, '负', 0)"));
    EXPECT_EQ(LotteryTypes::readTypes().size(), 29);
}

TEST(LotteryTypeDialog, OptionsOkButtonAndActionCode)
{
    TestEnv env;
    LotteryTypeDialog d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("请选择开奖数据类型"));
    for (int i = 0; i <= 29; ++i)
        EXPECT_EQ(d.OptionSSC(i)->isVisibleTo(&d), i <= 28) << i;
    EXPECT_EQ(d.OptionSSC(28)->text(), QStringLiteral("北京11选5"));
    EXPECT_FALSE(d.cmdOK()->isEnabled());
    // OK is disabled until an option is chosen, so calling its handler now leaves action code 0.
    d.cmdOK_Click();  // not clickable yet
    EXPECT_EQ(d.actionLeft(), 0);
    d.OptionSSC_Click(1);
    EXPECT_TRUE(d.cmdOK()->isEnabled());
    EXPECT_TRUE(d.OptionSSC(1)->isChecked());
    d.cmdOK_Click();
    // After a choice OK leaves 16, the code the main window turns into a download when it is
    // activated, and accepts the dialog.
    EXPECT_EQ(d.actionLeft(), 16);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

}  // namespace
