/*
 * Carries out a condition tab's chart action on the chart surface, and catches any failure so it
 * can be shown once in a message. While it runs, the body ignores clicks and the ratio grid is
 * hidden. Two scope guards restore the surface on every exit: one re-enables the body, the other
 * ends the body drawing and finishes its progress. drawChart draws the head first and then, under
 * the drawing guard, reads the rows, builds the footer and draws the body; the panel is laid out
 * only after the guard has closed.
 */
#include "charts/TrendChartDispatcher.h"

#include "charts/ChartFooter.h"
#include "charts/ChartSurface.h"
#include "conditions/ConditionStore.h"
#include "conditions/ConditionTabs.h"
#include "store/AppState.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/Sql.h"

namespace {
// The body is shown and the progress display hidden however the drawing ends.
class BodyDrawing {
public:
    explicit BodyDrawing(ChartSurface &s) : m_s(s) { m_s.beginBody(); }
    ~BodyDrawing()
    {
        // drawBody finishes the progress itself, so the progress is finished here only when
        // drawing stopped early.
        if (!m_finished)
            m_s.progress().finish();
        m_s.endBody();
    }
    // The drawing finished the progress itself.
    void finished() { m_finished = true; }
    BodyDrawing(const BodyDrawing &) = delete;
    BodyDrawing &operator=(const BodyDrawing &) = delete;

private:
    ChartSurface &m_s;
    bool m_finished = false;
};

// The body takes clicks again however the dispatch ends.
class BodyDisabled {
public:
    explicit BodyDisabled(ChartSurface &s) : m_s(s) { m_s.setBodyEnabled(false); }
    ~BodyDisabled() { m_s.setBodyEnabled(true); }
    BodyDisabled(const BodyDisabled &) = delete;
    BodyDisabled &operator=(const BodyDisabled &) = delete;

private:
    ChartSurface &m_s;
};
}  // namespace

bool TrendChartDispatcher::drawTiaoJianChart(const QString &caption)
{
    const ChartAction action = ChartDispatch::actionFor(caption);
    QString error;
    {
        BodyDisabled disabled(m_surface);
        m_surface.setRatioGridVisible(false);
        m_surface.setPanelVisible(true);
        try {
            switch (action.kind) {
            case ChartAction::HideChartFrame:
                m_surface.setChartFrameVisible(false);
                break;
            case ChartAction::Chart:
                // The tab is counted from 1; a caption missing from ConditionTabs::captions gives
                // 0.
                drawChart(*action.chart, int(ConditionTabs::captions().indexOf(caption)) + 1);
                break;
            case ChartAction::RatioGrid:
                m_surface.setRatioGridVisible(true);
                m_surface.showRatioGrid();
                break;
            case ChartAction::HidePanel:
                m_surface.setPanelVisible(false);
                break;
            }
        } catch (const AppError &e) {
            error = e.text();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        // After a failed chart, the panel is still laid out and its frame shown, as drawChart
        // would have done on success.
        if (!error.isEmpty() && action.kind == ChartAction::Chart) {
            // What was drawn stays; the panel is laid out and usable.
            m_surface.layoutPanel();
            m_surface.setChartFrameVisible(true);
        }
    }
    // The message comes after the scope closes, so the body already takes clicks again while it is
    // shown.
    if (error.isEmpty())
        return true;
    Seams::prompter().message(QStringLiteral("走势图绘制出错：") + error, PromptIcon::Exclamation);
    return false;
}

void TrendChartDispatcher::drawChart(const TrendChartKind &kind, int tab)
{
    const TrendChart chart(kind);
    // The result is cleared first, so a failed drawing reports zero rows, marks and segments.
    m_lastBody = {};
    chart.drawHead(m_surface.head(), m_surface.frameWidth());
    {
        BodyDrawing drawing(m_surface);
        const QVector<TrendRow> rows = TrendChart::readRows(Sql::mainDb(), kind.column);
        const ChartFooter::PageText page =
            ChartFooter::pageOfTab(ConditionStore(m_state), tab, m_state.ElseTiaoJianTips);
        // The body is narrower than the frame by the vertical scroll bar's width.
        m_lastBody = chart.drawBody(m_surface.body(), m_surface.frameWidth() - m_surface.vScrollWidth(), rows,
                                    ChartFooter::textFor(kind, page), m_surface.progress());
        drawing.finished();
    }
    // This runs after the guard has called endBody, and only when nothing threw.
    m_surface.layoutPanel();
    m_surface.setChartFrameVisible(true);
}
