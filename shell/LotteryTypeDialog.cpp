/*
 * Builds the lottery-type window with thirty hidden radio buttons at designed twip positions, then
 * shows and titles those whose 序号 LotteryTypes::readTypes returns. A click makes that game the one
 * in use at once and enables "确 定". A database error is instead stored and closes the window with
 * Rejected, leaving action code 0. "确 定" records code 16 and closes with Accepted.
 */
#include "shell/LotteryTypeDialog.h"

#include "store/Errors.h"
#include "store/LotteryTypes.h"
#include "widgets/Controls.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using Controls::named;
using Controls::place;

LotteryTypeDialog::LotteryTypeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDB"));
    setWindowTitle(QStringLiteral("请选择开奖数据类型"));
    setModal(true);
    setFixedSize(Controls::twipsToPxX(this, 8580), Controls::twipsToPxY(this, 4860));

    m_frame = named(new QGroupBox(QStringLiteral("11选5"), this), QStringLiteral("fraStep3"));
    place(m_frame, 180, 120, 8220, 3840);
    // Three columns of ten, top to bottom.
    for (int i = 0; i < LotteryTypes::kOptionCount; ++i) {
        auto *o = named(new QRadioButton(QStringLiteral("Option%1").arg(i), m_frame),
                        Controls::name(QStringLiteral("OptionSSC"), i));
        // Ten per column, 345 twips apart, with columns 2700 apart: option 23 lands in the third
        // column at left 5580, top 1335.
        place(o, 180 + (i / 10) * 2700, 300 + (i % 10) * 345, 2640, 330);
        o->setVisible(false);
        connect(o, &QRadioButton::clicked, this, [this, i] { OptionSSC_Click(i); });
        m_options.append(o);
    }
    m_ok = named(new QPushButton(QStringLiteral("确 定"), this), QStringLiteral("cmdOK"));
    place(m_ok, 3600, 4140, 1380, 480);
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &LotteryTypeDialog::cmdOK_Click);

    Form_Load();
}

void LotteryTypeDialog::Form_Load()
{
    for (const LotteryTypes::Type &t : LotteryTypes::readTypes()) {
        // readTypes leaves out rows without an option, so t.index stays within 0..29.
        m_options[t.index]->setText(t.name);
        m_options[t.index]->setVisible(true);
    }
}

void LotteryTypeDialog::OptionSSC_Click(int index)
{
    if (index < 0 || index >= m_options.size())
        return;
    try {
        LotteryTypes::setTypeInUse(index);
    } catch (const AppError &e) {
        // An error must not travel through the window's event loop; the
        // caller reports it after the window closed.
        m_error = e.text();
        done(QDialog::Rejected);
        return;
    }
    // The option is checked only after the database accepted the choice.
    m_options[index]->setChecked(true);
    m_ok->setEnabled(true);
}

void LotteryTypeDialog::cmdOK_Click()
{
    // Guards a direct call made before any game was chosen.
    if (!m_ok->isEnabled())
        return;
    m_actionLeft = kDownloadRecentDraws;
    done(QDialog::Accepted);
}
