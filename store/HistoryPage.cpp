#include "store/HistoryPage.h"

#include "store/AppState.h"
#include "store/Controls.h"
#include "store/MainServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using Controls::name;
using Controls::named;
using Controls::place;

HistoryPage::HistoryPage(AppState &state, MainServices &services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services)
{
    setObjectName(name(QStringLiteral("Frm_Sub"), 0));

    m_grid = named(new QTableView(this), QStringLiteral("TDBGridHistory"));
    m_fenBu = named(new QTableView(this), QStringLiteral("TDBGrid_FenBu"));
    m_fenBu->setVisible(false);

    m_strip = named(new QWidget(this), QStringLiteral("Pic_addHistory"));
    m_tools = named(new QWidget(m_strip), QStringLiteral("FrameHkaijian"));
    for (int i = 0; i <= 5; ++i)
        m_textHistory << named(new QLineEdit(m_tools), name(QStringLiteral("TextHistory"), i));

    auto *torD = named(new QGroupBox(QStringLiteral("数据模式"), m_tools), QStringLiteral("Frame_TorD"));
    place(torD, 7980, 0, 1560, 750);
    m_torD << named(new QRadioButton(QStringLiteral("数据"), torD), name(QStringLiteral("Option_TorD"), 0))
           << named(new QRadioButton(QStringLiteral("图表"), torD), name(QStringLiteral("Option_TorD"), 1));
    place(m_torD[0], 105, 345, 690, 300);
    place(m_torD[1], 810, 345, 690, 300);
    m_torD[0]->setChecked(true);

    named(new QPushButton(QStringLiteral("下载设置"), m_tools), name(QStringLiteral("newBtnHistory"), 7));

    m_modeFrame = named(new QGroupBox(QStringLiteral("数据显示"), m_strip), QStringLiteral("FrameHistoryMode"));
    place(m_modeFrame, 10730, 0, 1800, 840);
    m_mode << named(new QRadioButton(QStringLiteral("最近100期"), m_modeFrame), name(QStringLiteral("OptionHistoryMode"), 0))
           << named(new QRadioButton(QStringLiteral("显示全部"), m_modeFrame), name(QStringLiteral("OptionHistoryMode"), 1));
    place(m_mode[0], 105, 255, 1620, 270);
    place(m_mode[1], 105, 540, 1620, 270);
    m_mode[0]->setChecked(true);

    for (int i = 0; i < 2; ++i) {
        connect(m_torD[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option_TorD_Click(i);
        });
        connect(m_mode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionHistoryMode_Click(i);
        });
    }

    // Overlays, hidden until their runs show them.
    auto *search = named(new QPushButton(QStringLiteral("搜 索"), this), QStringLiteral("filterBegin"));
    search->setToolTip(QStringLiteral("先输入相应项目的条件再点击此按钮！"));
    search->setVisible(false);
    auto *notice = named(new QPushButton(QStringLiteral("要下载的数据比较多，可能需要几分钟时间，请耐心等待！"), this),
                         QStringLiteral("cmmTisi"));
    notice->setVisible(false);
    m_progress = named(new QProgressBar(this), QStringLiteral("ProgressBar_TuBiao"));
    m_progress->setTextVisible(false);
    m_progress->setVisible(false);
    auto *jindu = named(new QGroupBox(this), QStringLiteral("FrameJindu"));
    named(new QWidget(jindu), QStringLiteral("Frame5"));
    jindu->setVisible(false);

    auto *chooser = named(new QGroupBox(this), QStringLiteral("fraCaizongTip"));
    for (int i = 0; i < 30; ++i) {
        auto *o = named(new QRadioButton(chooser), name(QStringLiteral("OptionSSC"), i));
        place(o, 120 + (i / 15) * 2160, 180 + (i % 15) * 285, 2100, 270);
        o->setVisible(false);
    }
    place(named(new QCheckBox(QStringLiteral("不再提示,以后按同样选择"), chooser), QStringLiteral("CheckTip")), 120,
          4530, 2760, 300);
    auto *ok = named(new QPushButton(QStringLiteral("确 定"), chooser), QStringLiteral("cmmCaizongOK"));
    place(ok, 3000, 4470, 1260, 420);
    connect(ok, &QPushButton::clicked, chooser, &QWidget::hide);
    chooser->setVisible(false);
}

void HistoryPage::setupHistoryGrid() {}

void HistoryPage::Option_TorD_Click(int index) { (void)index; }

void HistoryPage::OptionHistoryMode_Click(int index) { (void)index; }

void HistoryPage::cmmUpdateHistory_Click(int index) { (void)index; }

void HistoryPage::Pic_addHistory_Resize()
{
    const int gap = Controls::twipsToPxX(this, 50);
    int left = m_strip->width() - m_modeFrame->width() - gap;
    if (left < m_tools->width() + gap)
        left = m_tools->width() + gap;
    m_modeFrame->move(left, m_modeFrame->y());
}
