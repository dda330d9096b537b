#pragma once
// The chart panel under the short condition pages (pic_Tuobiao). It shows
// the selected condition tab's trend chart in its chart frame (a frozen head
// strip over a body that scrolls, two scroll bars, the redraw button and the
// progress display) or the ratio grid; the omission page and the statistics
// frame of other parts of the program share it as hosted pages. The panel
// zooms the chart by its font, scrolls it with the bars and, while the body
// has the focus, with the mouse wheel anywhere over the main window.

#include "charts/ChartFrameLayout.h"
#include "charts/ChartSurface.h"
#include "charts/TrendChartDispatcher.h"

#include <QWidget>

#include <memory>

class MainServices;
class PictureBox;
class QFrame;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTableView;
class RatioGridModel;
struct AppState;

class ChartPanel : public QWidget, private ChartSurface {
    Q_OBJECT
public:
    ChartPanel(AppState &state, MainServices &services, QWidget *parent = nullptr);
    ~ChartPanel() override;

    // A page of another part of the program that shares the panel: under the
    // chart frame (seen when the frame is hidden, as on the pick tab), or
    // over it and the ratio grid (a frame the user lays over the chart). An
    // over page gets the panel's size at every layout; laidOut() tells the
    // hosted pages to place their own controls.
    enum class PageLayer { UnderChart, OverChart };
    void addPage(QWidget *page, PageLayer layer);

    // What the condition tab with this caption shows, drawn anew. False when
    // the drawing failed (the error was shown).
    bool drawTiaoJianChart(const QString &caption);

    // Lays out the panel's contents to its size; runs inside the main layout
    // whenever the panel's size changes, and after every chart.
    void pic_Tuobiao_Resize();
    void PIC_HeadTable_Resize();
    // Right button on the body: zoom out. Double click: zoom in.
    void PICshow_MouseDown(Qt::MouseButton button);
    void PICshow_DblClick();
    // The redraw button: off until a condition's allowed values change.
    void Command_reDraw_Click();
    void chartSettingChanged();
    void VScroll_PICshow_V_Change(int value);
    void VScroll_PICshow_H_Change(int value);
    // Wheel scrolling starts when the body gets the focus and ends when it
    // loses it, when the mouse moves over the main window's top strip and at
    // the exit. Each may come any number of times, in any order.
    void PICshow_GotFocus();
    void PICshow_LostFocus();
    void Pic_mainTop_MouseMove();
    void endWheelScrolling();
    bool wheelScrolling() const { return m_wheelOn; }

    // The ratio grid filled anew from the history.
    void showGrid_JiOuBi();

    // The panel's parts, for the window and for tests.
    QWidget *Frame_PICshow() const { return m_frame; }
    PictureBox *PICshow() const { return m_body; }
    PictureBox *PIC_HeadTable() const { return m_head; }
    QScrollBar *VScroll_PICshow_V() const { return m_vBar; }
    QPushButton *Command_reDraw() const { return m_redraw; }
    QProgressBar *ProgressBar_HaoMafenbu() const { return m_progressBar; }
    QTableView *TDBGrid_jioubi() const { return m_grid; }
    RatioGridModel *ratioGridModel() const { return m_gridModel; }
    const ChartFrameLayout &frameLayout() const { return m_layout; }
    const TrendChartDispatcher &dispatcher() const { return m_dispatcher; }
    // The body's picture waits for a quiet moment (a box or dialog is up),
    // looking again now and then.
    bool pictureWaitsForQuiet() const { return m_bodyWaits; }

signals:
    void laidOut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the dispatcher asks of the panel.
    void setPanelVisible(bool visible) override;
    void setChartFrameVisible(bool visible) override;
    void setRatioGridVisible(bool visible) override;
    void setBodyEnabled(bool enabled) override;
    ChartCanvas &head() override;
    ChartCanvas &body() override;
    double frameWidth() const override;
    double vScrollWidth() const override;
    void beginBody() override;
    void endBody() override;
    Progress &progress() override;
    void layoutPanel() override { pic_Tuobiao_Resize(); }
    void showRatioGrid() override { showGrid_JiOuBi(); }

    ChartFrameLayout::Sizes sizes() const;
    void applyPlacement();
    void setChartFontSize(int points);
    void setRedrawEnabled(bool enabled);
    // The wheel notches of a wheel event; true when it was taken.
    bool wheel(QWheelEvent *event);
    // The body's picture for the next chart (the latest draws at the body's
    // width and font) is made ready while the program waits for input, about
    // a megabyte a turn, so the first chart after the start or a change of
    // the history does not wait for new memory.
    void prepareBodyPicture();
    void prepareBodySlice();

    AppState &m_state;
    MainServices &m_services;
    TrendChartDispatcher m_dispatcher;
    ChartFrameLayout m_layout;

    QWidget *m_frame = nullptr;
    PictureBox *m_body = nullptr;
    PictureBox *m_head = nullptr;
    QFrame *m_headStrip = nullptr;
    QScrollBar *m_vBar = nullptr;
    QScrollBar *m_hBar = nullptr;
    QPushButton *m_redraw = nullptr;
    QProgressBar *m_progressBar = nullptr;
    std::unique_ptr<Progress> m_progress;
    QTableView *m_grid = nullptr;
    RatioGridModel *m_gridModel = nullptr;
    QList<QWidget *> m_overPages;

    bool m_bodyTakesClicks = true;
    bool m_wheelOn = false;
    int m_wheelDelta = 0;
    bool m_preparingBody = false;
    bool m_bodyWaits = false;
    // The size of the body's picture being prepared; invalid until measured.
    QSize m_bodyTarget;
};
