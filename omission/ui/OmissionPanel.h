#pragma once
// The omission-analysis page in the chart panel under the number-pick page:
// for each number 1..11 a group with its longest, average and current
// omission as bars and its ball on the current bar, the issue the figures are
// computed up to, and the rebuild button. A click on a group gives the
// number's figures in a message box, the mouse over it shows them as a tooltip.
//
// A build runs only when the chosen issue, the item or the history changed
// (or "刷 新" asks for it); one asked for while a build runs is done once at
// its end.

#include "omission/IssueLists.h"
#include "omission/NumberOmission.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>

class MainServices;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class OmissionPanel : public QWidget {
    Q_OBJECT
public:
    // The page covers the chart panel it is put in.
    OmissionPanel(MainServices &services, QWidget *chartPanel);

    // The issue lists of this page and of the statistics panel.
    IssueLists &issueLists() { return m_lists; }

    // Creates the eleven ball images, hidden, in their groups.
    void loadYLFXQiuImg();
    // The ball pictures of the groups (mode 0: the purple set, 1: the red set).
    void setYLFXQiuImgPicture(int mode);
    // Refills the issue list with the latest 50 issues and the statistics
    // panel's lists with every issue; the history may have changed.
    void loadCombo_QSofYLFX();
    // Rebuilds the page when the issue, the item or the history changed since
    // the last build.
    void showYLFX();
    // The same two, but under another page of a window in view only once the
    // page comes into view (at the start, after a change of the history
    // elsewhere); meanwhile the history's copy is read in slices while the
    // program waits for input, so that moment reads little.
    void loadCombo_QSofYLFXWhenInView();
    void showYLFXWhenInView();
    // Lays out group i and its bars from the figures of the last build.
    void drawYLFXGroup(int i, const QString &caption);

    // Handlers.
    void cmm_sxYL_Click();
    void Combo_QSofYLFX_Click();
    void Combo_ItemOfYLFX_Click();
    void Frame_YLFXgroup_showYiLouSummary(int n);
    void Frame_YLFXgroup_setYiLouTip(int n);
    // Chooses the item of the item list unless it is chosen already; a new
    // choice counts as a choice in the list.
    void selectFirstItemOfYLFX();

    // What the page shows, for the window and for tests.
    const OmissionFigures &figures() const { return m_figures; }
    int analyses() const { return m_analyses; }
    QComboBox *Combo_QSofYLFX() const { return m_issueCombo; }
    QComboBox *Combo_ItemOfYLFX() const { return m_itemCombo; }
    QPushButton *cmm_sxYL() const { return m_refresh; }
    QProgressBar *ProgressBar_YL() const { return m_progress; }
    QWidget *frm_YLFXmain() const { return m_frame; }
    QFrame *Frame_YLFXgroup(int n) const { return m_groups[size_t(n)].frame; }
    QLabel *Label_YLFX_TuLiMax(int n) const { return m_groups[size_t(n)].longest; }
    QLabel *Label_YLFX_TuLiAvg(int n) const { return m_groups[size_t(n)].average; }
    QLabel *Label_YLFXvalue(int n) const { return m_groups[size_t(n)].current; }
    QLabel *YLFX_QiuImg(int n) const { return m_groups[size_t(n)].ball; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Builds the page asked for while it was out of view.
    void showEvent(QShowEvent *event) override;

private:
    struct Group {
        QFrame *frame = nullptr;
        QLabel *caption = nullptr;
        QLabel *line = nullptr;
        QLabel *longest = nullptr;
        QLabel *average = nullptr;
        QLabel *current = nullptr;
        QLabel *ball = nullptr;
    };
    // What a build was made for.
    struct BuildKey {
        QString issueText;
        QString item;
        bool operator==(const BuildKey &) const = default;
    };

    void buildHead();
    void buildGroups();
    void layoutHead();
    // Fits the page to the chart panel and the groups to the page.
    void layoutFrame();
    void layoutGroups();
    // One build, for the key of the moment.
    void build();
    // Rebuilds when asked to (force) or when something changed.
    void rebuild(bool force);
    // The number of the group a control belongs to, 0 for none.
    int groupOf(QObject *o) const;
    // Hidden under another page of a window in view, the statistics frame too.
    bool outOfView() const;
    // Reads the history's copy in slices while the program waits for input,
    // unless that runs already.
    void startReadingAhead();
    // Reads the next slice of the history's copy, and asks for the one after.
    void readAheadSlice();

    MainServices &m_services;
    IssueLists m_lists;

    QComboBox *m_issueCombo = nullptr;
    QComboBox *m_itemCombo = nullptr;
    QPushButton *m_refresh = nullptr;
    QList<QWidget *> m_head;  // the strip above the groups, left to right
    QWidget *m_frame = nullptr;
    QProgressBar *m_progress = nullptr;
    std::array<Group, 12> m_groups{};

    OmissionFigures m_figures;
    bool m_built = false;         // the groups show a build
    bool m_figuresLaidOut = false;
    BuildKey m_lastKey;
    bool m_historyChanged = true;
    bool m_building = false;
    bool m_pending = false;
    bool m_pendingForce = false;
    bool m_loadWhenShown = false;
    bool m_buildWhenShown = false;
    bool m_readingAhead = false;
    int m_analyses = 0;
};
