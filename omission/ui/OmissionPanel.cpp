#include "omission/ui/OmissionPanel.h"

#include "omission/HistoryMirror.h"
#include "omission/OmissionAnalysis.h"
#include "omission/OmissionLayout.h"
#include "omission/OmissionTexts.h"
#include "store/DataChanges.h"
#include "store/Errors.h"
#include "store/IssueInput.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "widgets/BallPictures.h"
#include "widgets/Controls.h"
#include "widgets/IssueWidth.h"
#include "widgets/MainServices.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

using Controls::name;
using Controls::named;

namespace {

const QString kFrontItem = QStringLiteral("号码遗漏分析");
const QString kBackItem = QStringLiteral("后区号码遗漏分析");

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

void setBack(QWidget *w, const QColor &back, const QColor &fore = QColor(0, 0, 0))
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The colours a bar paints itself with (it fills no background of its own).
void barColours(QWidget *w, const QColor &back, const QColor &fore = QColor(0, 0, 0))
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    w->setPalette(p);
}

QLabel *sample(QWidget *parent, const QString &n, const QColor &colour)
{
    auto *l = named(new QLabel(parent), n);
    setBack(l, colour);
    l->setFrameShape(QFrame::Box);
    return l;
}

QLabel *caption(QWidget *parent, const QString &text, const QString &n = QString())
{
    auto *l = new QLabel(text, parent);
    if (!n.isEmpty())
        l->setObjectName(n);
    return l;
}

// The largest pixel font, 12 down to 7, in which text fits the width.
void fitFont(QLabel *l, int widthPx)
{
    QFont f = l->font();
    int px = 12;
    for (; px > 7; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(l->text()) <= widthPx)
            break;
    }
    f.setPixelSize(px);
    l->setFont(f);
}

// A bar standing on the base line with its figure written at its top. A bar
// too short for its figure reaches up far enough to show it, the part above
// the bar left clear, so the bar behind it shows through.
class BarLabel : public QLabel {
public:
    explicit BarLabel(QWidget *parent) : QLabel(parent) { setAlignment(Qt::AlignHCenter | Qt::AlignTop); }
    // The widget's bottom is the line; the bar is barPx high.
    void setBar(const QRect &bar, int value)
    {
        setText(QString::number(value));
        fitFont(this, bar.width());
        m_barPx = bar.height();
        const int textPx = value > 0 ? fontMetrics().height() : 0;
        const int h = std::max(m_barPx, textPx);
        setGeometry(bar.left(), bar.bottom() + 1 - h, bar.width(), h);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - m_barPx, width(), m_barPx), palette().color(QPalette::Window));
        if (height() > 0 && text() != QLatin1String("0"))
            p.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    int m_barPx = 0;
};

QRect toPx(const QWidget *w, const QRectF &twips)
{
    const int left = Controls::twipsToPxX(w, twips.left());
    const int top = Controls::twipsToPxY(w, twips.top());
    return QRect(left, top, Controls::twipsToPxX(w, twips.right()) - left, Controls::twipsToPxY(w, twips.bottom()) - top);
}

void placeRect(QWidget *w, const QRectF &twips) { Controls::place(w, twips.left(), twips.top(), twips.width(), twips.height()); }

}  // namespace

OmissionPanel::OmissionPanel(MainServices &services, QWidget *chartPanel)
    : QWidget(chartPanel), m_services(services)
{
    setObjectName(QStringLiteral("YLFXpage"));
    buildHead();
    buildGroups();
    if (chartPanel) {
        chartPanel->installEventFilter(this);
        setGeometry(chartPanel->rect());
        // The other layers of the chart panel lie over the page.
        lower();
    }
    layoutHead();
    layoutFrame();
    // What the writers of the draws say they wrote is read ahead from the
    // next turn of the events on, also while a long operation runs (an
    // import rewrites the whole history): between its batches and while it
    // waits in a box.
    connect(&DataChanges::working(), &DataChanges::historyChanged, this, [this] { startReadingAhead(); });
}

void OmissionPanel::buildHead()
{
    m_head << caption(this, QStringLiteral("截止"), name(QStringLiteral("Label8"), 0));

    m_issueCombo = named(new QComboBox(this), QStringLiteral("Combo_QSofYLFX"));
    m_issueCombo->setEditable(true);
    m_issueCombo->setInsertPolicy(QComboBox::NoInsert);
    m_issueCombo->setModel(&m_lists.latest());
    m_issueCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_issueCombo->setMinimumContentsLength(IssueWidth::kDigits);
    // Its issues carry no icon: the room of one would crowd the strip.
    m_issueCombo->setIconSize(QSize(0, 0));
    QFont bold = m_issueCombo->font();
    bold.setBold(true);
    m_issueCombo->setFont(bold);
    QPalette red = m_issueCombo->palette();
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    m_issueCombo->setPalette(red);
    m_issueCombo->lineEdit()->setPalette(red);
    connect(m_issueCombo, &QComboBox::activated, this, [this] { Combo_QSofYLFX_Click(); });
    m_head << m_issueCombo;

    m_head << caption(this, QStringLiteral("期"), name(QStringLiteral("Label8"), 1));

    m_itemCombo = named(new QComboBox(this), QStringLiteral("Combo_ItemOfYLFX"));
    m_itemCombo->setEditable(true);
    m_itemCombo->setInsertPolicy(QComboBox::NoInsert);
    m_itemCombo->addItem(kFrontItem);
    // The item shows as text until the user or the pick page chooses it.
    m_itemCombo->setCurrentIndex(-1);
    m_itemCombo->setEditText(kFrontItem);
    m_itemCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_itemCombo->setMinimumContentsLength(7);
    connect(m_itemCombo, &QComboBox::activated, this, [this] { Combo_ItemOfYLFX_Click(); });
    m_head << m_itemCombo;

    m_refresh = named(new QPushButton(QStringLiteral("刷 新"), this), QStringLiteral("cmm_sxYL"));
    connect(m_refresh, &QPushButton::clicked, this, &OmissionPanel::cmm_sxYL_Click);
    m_head << m_refresh;

    m_head << caption(this, QStringLiteral("图例："));
    m_head << sample(this, name(QStringLiteral("Label_TuLi_Max"), 1), QColor(255, 255, 0));
    m_head << caption(this, QStringLiteral("-历史记录中最大值"));
    m_head << sample(this, name(QStringLiteral("Label_TuLi_Max"), 0), QColor(0, 128, 0));
    m_head << caption(this, QStringLiteral("-历史记录平均值"));
    m_head << sample(this, name(QStringLiteral("Label_TuLi_value"), 0), QColor(128, 128, 255));
    m_head << sample(this, name(QStringLiteral("Label_TuLi_value"), 1), QColor(255, 0, 0));
    m_head << caption(this, QStringLiteral("-当前遗漏值"));
}

void OmissionPanel::buildGroups()
{
    auto *frame = named(new QFrame(this), QStringLiteral("frm_YLFXmain"));
    frame->setFrameShape(QFrame::StyledPanel);
    m_frame = frame;
    m_progress = named(new QProgressBar(frame), QStringLiteral("ProgressBar_YL"));
    m_progress->setTextVisible(false);
    m_progress->hide();
    for (int n = 1; n <= 11; ++n) {
        Group &g = m_groups[size_t(n)];
        g.frame = named(new QFrame(frame), name(QStringLiteral("Frame_YLFXgroup"), n));
        g.frame->hide();
        g.frame->installEventFilter(this);
        g.caption = named(new QLabel(two(n), g.frame), name(QStringLiteral("Label_groupCaption"), n));
        g.caption->setAlignment(Qt::AlignCenter);
        g.line = named(new QLabel(g.frame), name(QStringLiteral("Label_LYFX_line"), n));
        setBack(g.line, QColor(64, 64, 64));
        g.longest = named(new BarLabel(g.frame), name(QStringLiteral("Label_YLFX_TuLiMax"), n));
        g.average = named(new BarLabel(g.frame), name(QStringLiteral("Label_YLFX_TuLiAvg"), n));
        g.current = named(new BarLabel(g.frame), name(QStringLiteral("Label_YLFXvalue"), n));
        barColours(g.longest, QColor(255, 255, 0));
        barColours(g.average, QColor(0, 128, 0), QColor(255, 255, 255));
        for (QLabel *bar : {g.longest, g.average, g.current})
            bar->installEventFilter(this);
    }
}

void OmissionPanel::loadYLFXQiuImg()
{
    for (int n = 1; n <= 11; ++n) {
        Group &g = m_groups[size_t(n)];
        if (g.ball)
            continue;
        g.ball = named(new QLabel(g.frame), name(QStringLiteral("YLFX_QiuImg"), n));
        g.ball->setScaledContents(true);
        g.ball->setCursor(Qt::PointingHandCursor);
        g.ball->hide();
    }
}

void OmissionPanel::setYLFXQiuImgPicture(int mode)
{
    // Mode 0 is the purple set, mode 1 the red one.
    const int set = mode == 1 ? 0 : 4;
    for (int n = 1; n <= 11; ++n) {
        QLabel *ball = m_groups[size_t(n)].ball;
        if (!ball)
            continue;
        // Twice the designed size: the ball is scaled to its place in the group.
        ball->setPixmap(BallPictures::ball(set, n, 2 * BallPictures::kBallSize, ball->devicePixelRatioF()));
        ball->raise();
        ball->show();
    }
}

void OmissionPanel::layoutHead()
{
    // Left to right in the strip above the page frame, each at its natural size.
    const int strip = Controls::twipsToPxY(this, OmissionLayout::kFrameTop);
    int x = Controls::twipsToPxX(this, OmissionLayout::kFrameLeft);
    const int gap = Controls::twipsToPxX(this, 60);
    for (QWidget *w : std::as_const(m_head)) {
        QSize s = w->sizeHint();
        if (w->objectName().startsWith(QLatin1String("Label_TuLi_")))
            s = QSize(Controls::twipsToPxX(this, 240), Controls::twipsToPxY(this, 180));
        s.setHeight(std::min(s.height(), strip - 2));
        w->setGeometry(x, (strip - s.height()) / 2, s.width(), s.height());
        const bool joined = w->objectName() == QLatin1String("Label_TuLi_value(0)");
        x += s.width() + (joined ? 0 : gap);
        if (w == m_refresh)
            x += 3 * gap;
    }
}

void OmissionPanel::layoutFrame()
{
    const QRectF page = OmissionLayout::pageFrame(Controls::pxToTwipsX(this, width()), Controls::pxToTwipsY(this, height()));
    placeRect(m_frame, page);
    Controls::place(m_progress, std::max(0.0, (page.width() - 3000) / 2), std::max(0.0, (page.height() - 300) / 2), 3000,
                    300);
    for (int n = 1; n <= 11; ++n)
        placeRect(m_groups[size_t(n)].frame, OmissionLayout::group(n, page.width(), page.height()));
}

void OmissionPanel::layoutGroups()
{
    if (!m_figuresLaidOut)
        return;
    for (int n = 1; n <= 11; ++n)
        drawYLFXGroup(n, QString());
}

void OmissionPanel::drawYLFXGroup(int i, const QString &captionText)
{
    Group &g = m_groups[size_t(i)];
    const double W = Controls::pxToTwipsX(g.frame, g.frame->width());
    const double H = Controls::pxToTwipsY(g.frame, g.frame->height());
    const NumberOmission &f = m_figures[i];
    const OmissionLayout::Group l = OmissionLayout::drawYLFXGroup(W, H, OmissionLayout::pageTops(m_figures), f);
    if (!captionText.isEmpty())
        g.caption->setText(captionText);
    placeRect(g.caption, l.caption);
    placeRect(g.line, l.line);
    const QRect current = toPx(g.frame, l.current);
    static_cast<BarLabel *>(g.longest)->setBar(toPx(g.frame, l.longest), f.longest);
    static_cast<BarLabel *>(g.average)->setBar(toPx(g.frame, l.average), f.average);
    static_cast<BarLabel *>(g.current)->setBar(current, f.current);
    barColours(g.current, l.currentAboveAverage ? QColor(255, 0, 0) : QColor(128, 128, 255));
    // The shorter of the two bars at the same place in front.
    (l.averageInFront ? g.average : g.longest)->raise();
    g.current->raise();
    if (g.ball) {
        // On the bar, or on its figure where the figure stands above a short bar.
        QRect ball = toPx(g.frame, l.ball);
        ball.moveBottom(std::min(ball.bottom(), g.current->geometry().top() - 1));
        g.ball->setGeometry(ball);
        g.ball->raise();
    }
}

void OmissionPanel::loadCombo_QSofYLFX()
{
    m_historyChanged = true;
    try {
        m_lists.load(Sql::mainDb());
    } catch (const AppError &) {
        // The lists keep what they held; the page shows what it can.
    }
    // The newest issue, or "0" for an empty history.
    if (m_lists.latest().size() > 0)
        m_issueCombo->setCurrentIndex(0);
    else
        m_issueCombo->setEditText(QStringLiteral("0"));
    m_services.loadCombo_pic_TiaoJian();
}

void OmissionPanel::showYLFX() { rebuild(false); }

bool OmissionPanel::outOfView() const
{
    return window()->isVisible() && !isVisible() && !m_services.Frame_TongjiVisible();
}

void OmissionPanel::loadCombo_QSofYLFXWhenInView()
{
    // Under another page of a window in view, the lists are read when the page
    // comes into view: neither the start nor a draw stored on the history
    // page waits for them.
    if (outOfView()) {
        m_loadWhenShown = true;
        startReadingAhead();
        return;
    }
    loadCombo_QSofYLFX();
}

void OmissionPanel::startReadingAhead()
{
    if (m_readingAhead)
        return;
    m_readingAhead = true;
    QTimer::singleShot(0, this, &OmissionPanel::readAheadSlice);
}

void OmissionPanel::readAheadSlice()
{
    // A few milliseconds of reading at a time. None inside a transaction (a
    // long operation's batch, whose rows may still be rolled back) or while
    // the page builds; otherwise also while a long operation holds the lock:
    // between its steps and while it waits in a box (an import's done box),
    // so the click after the box finds the copy read.
    constexpr int kSliceRows = 4096;
    constexpr qint64 kSliceMs = 4;
    // How soon a read kept from the connection tries again.
    constexpr int kRetryMs = 20;
    bool done = true;
    bool blocked = m_building;
    if (!blocked) {
        try {
            HistoryMirror &mirror = HistoryMirror::of(Sql::mainDb());
            blocked = mirror.insideTransaction();
            if (!blocked) {
                const bool wasComplete = mirror.complete();
                const qint64 start = Seams::ticks().ms();
                do
                    done = mirror.readAhead(kSliceRows);
                while (!done && Seams::ticks().ms() - start < kSliceMs);
                // A copy just completed: its figures and marks through the
                // newest draw are counted now too (one pass in memory), so
                // the page's analysis of the newest issue finds them.
                if (done && !wasComplete && !mirror.draws().empty()) {
                    const int last = int(mirror.draws().size()) - 1;
                    mirror.figuresThrough(last);
                    mirror.firstUnmarked(last);
                }
            }
        } catch (const AppError &) {
            // The page reads what it needs when it is seen.
        }
    }
    if (blocked)
        QTimer::singleShot(kRetryMs, this, &OmissionPanel::readAheadSlice);
    else if (!done)
        QTimer::singleShot(0, this, &OmissionPanel::readAheadSlice);
    else
        m_readingAhead = false;
}

void OmissionPanel::showYLFXWhenInView()
{
    // The same for the analysis.
    if (outOfView()) {
        m_buildWhenShown = true;
        return;
    }
    rebuild(false);
}

void OmissionPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loadWhenShown) {
        m_loadWhenShown = false;
        loadCombo_QSofYLFX();
    }
    if (m_buildWhenShown) {
        m_buildWhenShown = false;
        rebuild(false);
    }
}

void OmissionPanel::rebuild(bool force)
{
    if (m_building) {
        // Done once when the running build ends.
        m_pending = true;
        m_pendingForce = m_pendingForce || force;
        return;
    }
    for (;;) {
        const BuildKey key{m_issueCombo->currentText(), m_itemCombo->currentText()};
        if (force || m_historyChanged || key != m_lastKey)
            build();
        if (!m_pending)
            return;
        force = m_pendingForce;
        m_pending = m_pendingForce = false;
    }
}

void OmissionPanel::build()
{
    m_building = true;
    m_services.setPickPageEnabled(false);
    const auto end = qScopeGuard([this] {
        m_progress->hide();
        m_services.setPickPageEnabled(true);
        m_building = false;
    });
    try {
        if (m_issueCombo->currentText().isEmpty())
            loadCombo_QSofYLFX();
        const BuildKey key{m_issueCombo->currentText(), m_itemCombo->currentText()};
        // A typed issue is read whole; one the store could not hold is refused
        // and the figures shown stay. (An empty history shows "0" itself.)
        const IssueReading typed = IssueInput::read(key.issueText);
        if (typed.kind == IssueReading::Kind::Refused && m_lists.latest().size() > 0) {
            m_lastKey = key;
            Seams::prompter().message(typed.message, PromptIcon::Exclamation);
            return;
        }
        for (int n = 1; n <= 11; ++n)
            m_groups[size_t(n)].frame->hide();
        m_built = false;
        setGeometry(parentWidget() ? parentWidget()->rect() : rect());
        layoutFrame();

        const bool front = key.item == kFrontItem;
        if (front || key.item == kBackItem) {
            if (front)
                setYLFXQiuImgPicture(0);
            m_progress->setRange(0, 11);
            m_progress->setValue(1);
            m_progress->show();
            m_progress->raise();
            Seams::events().pump();
            if (front) {
                m_figures = OmissionAnalysis().calc_YiLouFenXi(typed.issue);
                ++m_analyses;
            } else {
                OmissionAnalysis::emptySub_YLFX(0);
            }
            m_progress->setValue(11);
            m_figuresLaidOut = true;
            for (int n = 1; n <= 11; ++n) {
                drawYLFXGroup(n, two(n));
                m_groups[size_t(n)].frame->show();
            }
            m_built = true;
        }
        m_lastKey = key;
        m_historyChanged = false;
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
}

void OmissionPanel::cmm_sxYL_Click() { rebuild(true); }
void OmissionPanel::Combo_QSofYLFX_Click() { showYLFX(); }
void OmissionPanel::Combo_ItemOfYLFX_Click() { showYLFX(); }

void OmissionPanel::selectFirstItemOfYLFX()
{
    if (m_itemCombo->currentIndex() == 0)
        return;
    m_itemCombo->setCurrentIndex(0);
    Combo_ItemOfYLFX_Click();
}

void OmissionPanel::Frame_YLFXgroup_showYiLouSummary(int n)
{
    if (n < 1 || n > 11)
        return;
    Seams::prompter().message(OmissionTexts::summary(n, m_issueCombo->currentText(), m_figures[n],
                                                     m_itemCombo->currentIndex() == 0));
}

void OmissionPanel::Frame_YLFXgroup_setYiLouTip(int n)
{
    if (n >= 1 && n <= 11)
        m_groups[size_t(n)].frame->setToolTip(OmissionTexts::groupTip(n, m_issueCombo->currentText(), m_figures[n]));
}

int OmissionPanel::groupOf(QObject *o) const
{
    for (int n = 1; n <= 11; ++n)
        if (o == m_groups[size_t(n)].frame)
            return n;
    return 0;
}

bool OmissionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // The strip too: the fonts may have changed since the last time.
        layoutHead();
        layoutFrame();
        layoutGroups();
        return false;
    }
    const int group = groupOf(watched);
    if (group > 0) {
        if (event->type() == QEvent::ToolTip)
            Frame_YLFXgroup_setYiLouTip(group);
        else if (event->type() == QEvent::MouseButtonRelease) {
            // A click anywhere in the group: its bars, its ball and its number pass it on.
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton && m_groups[size_t(group)].frame->rect().contains(me->position().toPoint()))
                Frame_YLFXgroup_showYiLouSummary(group);
        }
        return false;
    }
    if (event->type() == QEvent::ToolTip) {
        auto *bar = qobject_cast<QLabel *>(watched);
        const int n = bar ? groupOf(bar->parent()) : 0;
        if (n > 0) {
            const Group &g = m_groups[size_t(n)];
            const QString issue = m_issueCombo->currentText();
            if (bar == g.longest)
                bar->setToolTip(OmissionTexts::barTip(OmissionTexts::Bar::Longest, issue, bar->text().toInt()));
            else if (bar == g.average)
                bar->setToolTip(OmissionTexts::barTip(OmissionTexts::Bar::Average, issue, bar->text().toInt()));
            else if (bar == g.current)
                bar->setToolTip(OmissionTexts::barTip(OmissionTexts::Bar::Current, issue, bar->text().toInt()));
        }
    }
    return false;
}
