#include "conditions/ui/ConditionsPage.h"

#include "conditions/ConditionSetCommands.h"
#include "conditions/ConditionTabs.h"
#include "conditions/ui/QuickSetupWindow.h"
#include "store/AppState.h"
#include "store/MainServices.h"
#include "store/TextHelpers.h"
#include "widgets/Controls.h"
#include "widgets/TabStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using Controls::name;
using Controls::named;
using Controls::place;
using TextHelpers::toFullWidthDigits;

namespace {
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QPlainTextEdit *textBox(QWidget *parent, const QString &n)
{
    auto *t = named(new QPlainTextEdit(parent), n);
    t->setReadOnly(true);
    return t;
}
}  // namespace

ConditionsPage::ConditionsPage(AppState &state, MainServices &services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services)
{
    setObjectName(name(QStringLiteral("Frm_Sub"), 1));
    for (int i = 0; i < ConditionTabs::kPageCount; ++i)
        m_pages << named(new QWidget(this), name(QStringLiteral("pic_subTiaojian"), i));

    m_strip = named(new QWidget(this), QStringLiteral("Pic_subGuoLuTiaoJian"));
    m_tabs = named(new TabStrip(m_strip), QStringLiteral("TabStrip_TiaoJian"));
    m_tabs->setMultiRow(true);
    m_tabs->setCaptions(ConditionTabs::captions());
    m_tabs->setSelectedQuietly(1);
    connect(m_tabs, &TabStrip::Click, this, &ConditionsPage::TabStrip_TiaoJian_Click);

    buildPickPage();
    buildListPages();
    buildGroupPage();
    buildFullPages();
    buildPositionalPage();

    // The first tab's page is the one in view at the start.
    for (int i = 1; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(false);
}

void ConditionsPage::buildPickPage()
{
    QWidget *page = m_pages[0];
    auto *front = named(new QWidget(page), QStringLiteral("Frame_QianQu"));
    place(front, 0, 0, 5520, 2925);
    for (int n = 1; n <= 40; ++n) {
        auto *b = named(new QPushButton(two(n), front), name(QStringLiteral("cmm_C7"), n));
        b->resize(Controls::twipsToPxX(b, 735), Controls::twipsToPxY(b, 615));
    }
    textBox(page, QStringLiteral("Text_ChoseNumberTip"));
}

void ConditionsPage::buildListPages()
{
    auto check = [](QWidget *parent, int index, const QString &caption, double left) {
        auto *c = named(new QCheckBox(caption, parent), name(QStringLiteral("Check_useTiaojiao"), index));
        place(c, left, 60, 3000, 300);
        return c;
    };
    auto list = [](QWidget *parent, const QString &n, double left, double height) {
        auto *l = named(new QListWidget(parent), n);
        place(l, left, 420, 3000, height);
        return l;
    };

    QWidget *p1 = m_pages[1];
    check(p1, 1, QString(), 120);
    list(p1, QStringLiteral("List_TiaoJian"), 120, 1605);
    textBox(p1, QStringLiteral("Text_tiaojianTip"));

    QWidget *p2 = m_pages[2];
    check(p2, 10, QString(), 120);
    check(p2, 11, QString(), 3360);
    list(p2, name(QStringLiteral("List_TJ"), 0), 120, 1785);
    list(p2, name(QStringLiteral("List_TJ"), 1), 3360, 1785);

    QWidget *p3 = m_pages[3];
    for (int k = 1; k <= 4; ++k) {
        const double left = 120 + (k - 1) * 3120;
        check(p3, 15 + k, QStringLiteral("使用“区间") + toFullWidthDigits(QString::number(k)) + QStringLiteral("”过滤"),
              left);
        list(p3, name(QStringLiteral("List_QJ"), k), left, 1920);
    }

    QWidget *p9 = m_pages[9];
    auto *elseCheck = named(new QCheckBox(p9), QStringLiteral("Check_useTiaojiao_else"));
    place(elseCheck, 120, 60, 3000, 300);
    list(p9, QStringLiteral("List_TiaojianElse"), 120, 1815);
    m_elseTip = textBox(p9, QStringLiteral("Text_elseTiaojianTip"));
}

void ConditionsPage::buildGroupPage()
{
    QWidget *page = m_pages[4];
    auto *groups = named(new TabStrip(page), QStringLiteral("TabStrip_ZDYchose"));
    QStringList captions;
    for (int i = 1; i <= 20; ++i)
        captions << QStringLiteral("自定义组%1").arg(i);
    groups->setCaptions(captions);
    groups->setSelectedQuietly(1);
    groups->setVisible(false);
    for (int n = 1; n <= 40; ++n) {
        auto *b = named(new QPushButton(two(n), page), name(QStringLiteral("cmm_ZDY"), n));
        const int k = n <= 6 ? n - 1 : n - 7;
        place(b, 120 + k * 720, n <= 6 ? 480 : 1080, 600, 480);
    }
    textBox(page, QStringLiteral("Text_ZDYhelp"));
    named(new QListWidget(page), QStringLiteral("List_ZDY"));
}

void ConditionsPage::buildFullPages()
{
    named(new QGroupBox(m_pages[5]), QStringLiteral("Frame_Suoshui"));
    textBox(m_pages[6], QStringLiteral("Text_TiaoJianList"));

    auto *match = named(new QGroupBox(m_pages[7]), QStringLiteral("Frame_historyGuolu"));
    auto *use = named(new QCheckBox(QStringLiteral("使用这个条件(如果要使用这个条件来过滤掉历史数据相关的号码，请在前面打上勾)"),
                                    match),
                      QStringLiteral("Check_Historyguolu"));
    place(use, 240, 300, 7440, 300);
    const struct {
        const char *text;
        double left, width;
    } sentence[] = {{"过滤掉最近：", 240, 1260}, {"期内，", 2520, 720}, {"最大匹配值为", 3300, 1260},
                    {"及以上的号码", 5520, 1440}};
    for (const auto &s : sentence)
        place(new QLabel(QString::fromUtf8(s.text), match), s.left, 900, s.width, 300);
    m_historyCombo0 = named(new QComboBox(match), name(QStringLiteral("Combo_HistoryGuoLu"), 0));
    place(m_historyCombo0, 1500, 855, 960, 360);
    m_historyCombo1 = named(new QComboBox(match), name(QStringLiteral("Combo_HistoryGuoLu"), 1));
    m_historyCombo1->setVisible(false);
    auto *pipei = named(new QComboBox(match), QStringLiteral("Combo_PiPei"));
    place(pipei, 4560, 855, 900, 360);

    named(new QGroupBox(m_pages[10]), QStringLiteral("Frame1_pcMain"));
}

void ConditionsPage::buildPositionalPage()
{
    QWidget *page = m_pages[8];
    for (int k = 1; k <= 7; ++k) {
        auto *l = named(new QListWidget(page), name(QStringLiteral("List_DingweiNumber"), k));
        l->setProperty("Tag", QStringLiteral("第%1位").arg(k));
        const QString caption =
            QStringLiteral("使用第") + toFullWidthDigits(QString::number(k)) + QStringLiteral("位定位过滤");
        auto *c = named(new QCheckBox(caption, page), name(QStringLiteral("Check_useDingWeiTiaojiao"), 29 + k));
        if (k > 5)
            c->setVisible(false);
    }
    const QString captions[] = {QStringLiteral("[后区第１位]"),       QStringLiteral("第１位允许开出的号码"),
                                QStringLiteral("第２位允许开出的号码"), QStringLiteral("第３位允许开出的号码"),
                                QStringLiteral("第４位允许开出的号码"), QStringLiteral("第５位允许开出的号码"),
                                QStringLiteral("第６位允许开出号码=>>"), QStringLiteral("第７位允许开出号码=>>"),
                                QStringLiteral("[后区第２位]")};
    for (int i = 0; i <= 8; ++i) {
        auto *l = named(new QLabel(captions[i], page), name(QStringLiteral("Label_weiCaption"), i));
        if (i == 0 || i == 8)
            l->setVisible(false);
    }
    auto *frame = named(new QGroupBox(QStringLiteral("定位过滤容错设置"), page), QStringLiteral("Frame_dingweiRongcuo"));
    for (int i = 0; i <= 7; ++i) {
        auto *o = named(new QRadioButton(toFullWidthDigits(QString::number(i)), frame),
                        name(QStringLiteral("Option_DingweiRongcuo"), i));
        if (i > 5)
            o->setVisible(false);
    }
    textBox(page, QStringLiteral("Text_dingweiTip"));
}

void ConditionsPage::setChartPanel(QWidget *panel)
{
    m_chartPanel = panel;
    panel->setParent(this);
    panel->lower();
}

void ConditionsPage::TabStrip_TiaoJian_Click()
{
    const int tab = m_tabs->selectedIndex();
    const int page = ConditionTabs::pageOfTab(tab);
    if (page < 0)
        return;
    Controls::showOnlyFrame(this, QStringLiteral("pic_subTiaojian"), page, ConditionTabs::kPageCount - 1);
    if (m_chartPanel) {
        if (const auto k = ConditionTabs::chartPageOfTab(tab)) {
            const int top = m_pages[*k]->height();
            m_chartPanel->setGeometry(m_chartPanel->x(), top, m_chartPanel->width(),
                                      std::max(0, height() - top - m_strip->height()));
            m_chartPanel->setVisible(true);
        } else {
            m_chartPanel->setVisible(false);
        }
    }
    // The page loaders, the in-use boxes and the chart of the tab follow here
    // with the condition pages.
}

void ConditionsPage::refreshPickButtons() {}
void ConditionsPage::showChoseNumberTip() {}
void ConditionsPage::loadComboZDYcyfz() {}
void ConditionsPage::loadHistoryGuoLu() {}
void ConditionsPage::daocu_Click() { ConditionSetCommands(m_state, m_services).daocu_Click(); }
void ConditionsPage::daoru_Click() { ConditionSetCommands(m_state, m_services).daoru_Click(); }
void ConditionsPage::huanyuan_Click() { ConditionSetCommands(m_state, m_services).huanyuan_Click(); }
void ConditionsPage::paicu_Click() {}
void ConditionsPage::cmm_kuaisusezi_Click()
{
    // Always a fresh window: it shows the store as it is now.
    hideQuickSetupWindow();
    m_quick = new QuickSetupWindow(m_state, m_services, window());
    m_quick->Form_Load();
    m_quick->show();
    m_quick->activateWindow();
}

QuickSetupWindow *ConditionsPage::quickSetupWindow() const { return m_quick; }

void ConditionsPage::hideQuickSetupWindow()
{
    if (m_quick)
        m_quick->close();
}
void ConditionsPage::saveUserTiaoJian(const QString &user)
{
    ConditionSetFiles(m_state, m_services).saveUserTiaoJian(user);
}
