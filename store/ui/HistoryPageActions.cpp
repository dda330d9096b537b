// The history page's actions: a typed draw, a deletion, the page's buttons
// (download, clear, import and export) and the sliding entry boxes.

#include "store/ui/HistoryPage.h"

#include "store/AppState.h"
#include "store/DrawEntry.h"
#include "store/Errors.h"
#include "store/HistoryDownloader.h"
#include "store/HistoryEditor.h"
#include "store/HistoryStore.h"
#include "store/HistoryTextFiles.h"
#include "store/IssueInput.h"
#include "store/IssueQueries.h"
#include "store/IssueQuestion.h"
#include "store/OperationLock.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/TextWindow.h"
#include "widgets/MainServices.h"

#include <QLineEdit>
#include <QProgressBar>

namespace {

// The page's buttons are off while one of its operations runs, on every way out.
class ButtonsOff {
public:
    explicit ButtonsOff(HistoryPage &page) : m_page(page) { m_page.setHistoryButtonsEnabled(false); }
    ~ButtonsOff() { m_page.setHistoryButtonsEnabled(true); }

private:
    HistoryPage &m_page;
};

// A widget is off while an operation runs, on every way out.
class WidgetOff {
public:
    explicit WidgetOff(QWidget *widget) : m_widget(widget) { m_widget->setEnabled(false); }
    ~WidgetOff() { m_widget->setEnabled(true); }

private:
    QWidget *m_widget;
};

const QString kImportTitle = QStringLiteral("导入历史开奖数据");

}  // namespace

void HistoryPage::TextHistory_GotFocus(int index)
{
    QLineEdit *box = m_textHistory[index];
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

bool HistoryPage::checkInputHistory()
{
    DrawEntry::Boxes boxes;
    for (int k = 0; k < 6; ++k)
        boxes[size_t(k)] = m_textHistory[k]->text();
    const bool ok = DrawEntry::checkInputHistory(boxes);
    for (int k = 1; k <= 5; ++k)
        m_textHistory[k]->setText(boxes[size_t(k)]);
    return ok;
}

void HistoryPage::cmmUpdateHistory_Click(int index)
{
    // One long operation at a time: a download or an entry with its pass.
    OperationGuard guard(m_state.operations.lock(), QStringLiteral("cmmUpdateHistory_Click"));
    if (!guard)
        return;
    ButtonsOff off(*this);
    Prompter &ask = Seams::prompter();
    bool stored = false;
    try {
        if (index == 0) {
            if (!checkInputHistory()) {
                ask.message(QStringLiteral("输入有误或不完整,请核对后重新输入!"), PromptIcon::Critical);
                startSlidingIn();
            } else {
                std::array<int, 5> numbers{};
                for (int k = 1; k <= 5; ++k)
                    numbers[size_t(k - 1)] = int(std::nearbyint(DrawEntry::boxValue(m_textHistory[k]->text())));
                const qint32 issue = IssueInput::read(m_textHistory[0]->text()).issue;
                // A draw that is not stored keeps its boxes and says why.
                m_editor->saveHistoryRecord(issue, IssueQueries::getToday(), numbers, true);
                for (int k = 1; k <= 5; ++k)
                    m_textHistory[k]->clear();
                stored = true;
            }
        } else {
            // The stop request is the download's own from here: a session end
            // or the window's close box ends its wait for the page.
            m_state.UserStop = false;
            selectTorD(0);
            IssueQueries q;
            const qint32 from = q.getPrevQiHao(q.getMaxQiHao(), 2);
            // The coming issue is offered below, unless a draw is being typed.
            m_downloader->downloadHistory(IssueQueries::getToday(), true, from);
            m_state.UserStop = false;
            selectTorD(1);
            m_services.buildHaoMaFenBu(q.getMaxQiHao(), false);
        }
    } catch (const AppError &e) {
        ask.message(e.text());
        m_services.showStatusBar();
        return;
    }
    m_progress->hide();
    followHistoryChange();
    // The next draw is typed at once: the caret goes back into the first
    // number box (the buttons turned off took it away), the issue box holding
    // the coming issue.
    if (stored)
        showEntryBoxes();
}

bool HistoryPage::downloading() const { return m_downloader->downloading(); }

void HistoryPage::stopDownloadQuietly() { m_downloader->stopQuietly(); }

void HistoryPage::followHistoryChange()
{
    offerComingIssue();
    m_services.loadCombo_QSofYLFX();
    m_services.showYLFX();
    m_services.showStatusBar();
}

void HistoryPage::offerComingIssue()
{
    for (int k = 1; k <= 5; ++k)
        if (!m_textHistory[k]->text().isEmpty())
            return;
    const qint32 coming = IssueQueries().getUpcomingQiHao();
    m_textHistory[0]->setText(coming > 1 ? QString::number(coming) : QString());
}

void HistoryPage::cmm_scls_Click()
{
    OperationGuard guard(m_state.operations.lock(), QStringLiteral("cmm_scls_Click"));
    if (!guard)
        return;
    ButtonsOff off(*this);
    Prompter &ask = Seams::prompter();
    try {
        IssueQueries q;
        const std::optional<qint32> asked =
            IssueQuestion::ask(QStringLiteral("您要删除哪期的记录？"), QStringLiteral("请输入期号"), q.getMaxQiHao());
        if (!asked)
            return;
        const qint32 issue = *asked;
        if (!HistoryStore().hasIssue(issue)) {
            ask.message(QStringLiteral("无法完成，历史记录表格中没有该期记录！"), PromptIcon::None, PromptButtons::Ok,
                        QStringLiteral("删除失败"));
            return;
        }
        m_editor->deleteDraw(issue);
        if (tableViewSelected()) {
            setupHistoryGrid();
            ask.message(QStringLiteral("删除完成！"), PromptIcon::Information);
        } else {
            m_services.buildHaoMaFenBu(q.getMaxQiHao(), false);
        }
        followHistoryChange();
    } catch (const AppError &e) {
        ask.message(e.text(), PromptIcon::Critical);
    }
}

void HistoryPage::newBtnHistory_Click(int index)
{
    OperationGuard guard(m_state.operations.lock(), QStringLiteral("newBtnHistory_Click"));
    if (!guard)
        return;
    ButtonsOff off(*this);
    Prompter &ask = Seams::prompter();
    if (index == 7) {
        try {
            loadCaiPiaoLeiXing();
        } catch (const AppError &e) {
            ask.message(e.text(), PromptIcon::Critical);
        }
        placeChooser();
        m_chooser->show();
        m_chooser->raise();
        return;
    }
    try {
        if (index == 3) {
            if (ask.message(QStringLiteral("确定要清空所有的历史记录吗？"), PromptIcon::Question, PromptButtons::YesNo) ==
                PromptAnswer::Yes) {
                try {
                    deleteAllHistory();
                } catch (const AppError &e) {
                    // One statement: a clear that fails deletes nothing.
                    ask.message(QStringLiteral("清空失败，原有的历史数据没有改变！\r\n") + e.text(), PromptIcon::Critical);
                }
                reopenHistoryGrid();
            }
        } else if (index == 99) {
            // A stop request of an earlier operation is not this import's.
            m_state.UserStop = false;
            importHistoryFile();
            // A session end stopped it: the exit follows, with nothing more shown.
            if (m_state.SessionEnding)
                return;
            m_state.UserStop = false;
            reopenHistoryGrid();
        } else if (index == 2) {
            ask.message(Text_historyTip(), PromptIcon::Information);
        }
        refreshHistoryView(true);
    } catch (const AppError &e) {
        ask.message(e.text(), PromptIcon::Critical);
    }
    // The history may have changed (also when an import stopped half-way).
    if (index == 3 || index == 99)
        followHistoryChange();
}

void HistoryPage::importHistoryFile()
{
    // The file first, checked and read: the question about the stored draws
    // only comes for an import that will run, and the import clears them in
    // its own batch, so a failed or stopped import keeps them.
    const QString path = showFileDialog(QStringLiteral("open"), kImportTitle, QStringLiteral("txt"),
                                        QStringLiteral("文本文件"), QString());
    if (path.isEmpty() || m_state.SessionEnding)
        return;
    const HistoryTextFiles::Checked checked = m_textFiles->checkHistoryText(path, true);
    if (!checked.outcome.isDone() || m_state.SessionEnding)
        return;
    bool clearFirst = false;
    if (getHistoryCount() > 0) {
        const PromptAnswer clear = Seams::prompter().message(QStringLiteral("原有的历史数据是否要清空？"),
                                                             PromptIcon::Question, PromptButtons::YesNo);
        // Either button imports: a question left without an answer imports nothing.
        if (clear != PromptAnswer::Yes && clear != PromptAnswer::No)
            return;
        clearFirst = clear == PromptAnswer::Yes;
    }
    if (m_state.SessionEnding)
        return;
    m_textFiles->importHistoryText(*checked.file, true, clearFirst);
}

QString HistoryPage::Text_historyTip()
{
    return QStringLiteral(
        "1、历史开奖数据要完整，请随时更新到最新一期，统计和过滤才准确。\n"
        "2、下载记录：点击“今日开奖”或“历史数据”，下载最新的开奖数据（可先在“下载设置”中选择彩票种类；"
        "开奖结果网页的地址要先写在数据文件夹的设置文件 pravik/pravik.conf 中）。\n"
        "3、手工添加：在“期号:”和“开奖号：”栏中输入开奖号码（按 Tab 键到下一栏），然后点击“<-添加记录”。\n"
        "4、搜索：在表格最顶一行相应项目栏中输入条件值（例如在“和值”栏输入 30），然后点击“搜 索”按钮。\n"
        "5、删除：点击要删除的记录所在行，用最左边的记录选择器选中整行后按 Delete 键，每次删除一条；"
        "也可以点击“删除”按钮，输入要删除的期号。");
}

void HistoryPage::showEntryBoxes()
{
    if (m_tools->x() < 0)
        startSlidingIn();
    // The issue box keeps the coming issue; the draw is typed from its first number.
    m_textHistory[1]->setFocus(Qt::OtherFocusReason);
}

void HistoryPage::startSlidingIn()
{
    // The strip makes room for the frame where it will stand, before it moves.
    fitStripToTools(0);
    m_timerHuadong.start();
}

void HistoryPage::TimerHuadong_Timer()
{
    int x = m_tools->x();
    m_tools->raise();
    if (x < 0) {
        x += twips(500);
        if (x > 0)
            x = 0;
        m_tools->move(x, m_tools->y());
    } else {
        m_timerHuadong.stop();
    }
    placeChooser();
}

void HistoryPage::cmm_Daocu_Click()
{
    OperationGuard guard(m_state.operations.lock(), QStringLiteral("cmm_Daocu_Click"));
    if (!guard)
        return;
    ButtonsOff off(*this);
    WidgetOff toolsOff(m_tools);
    try {
        const QString name = HistoryTextFiles::exportFileName();
        if (m_textFiles->exportHistoryText(name) > 0)
            TextWindow::showFileInNotepad(m_textFiles->exportPath(name), window());
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
}
