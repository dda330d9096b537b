#pragma once
// Where every region, page and page element of the main window goes, in twips.
// The window feeds in its size; the handlers below move and size the controls
// by name exactly as the window's own resize handlers do, nested the same way:
// a region whose size changes has its own handler run at once, inside the pass
// that changed it. No widget is touched here; the window applies the result.

#include <QHash>
#include <QRect>
#include <QString>

#include <array>
#include <functional>

struct TwipRect {
    float left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipRect &o) const = default;
    // Whole pixels for the given logical dots per inch (1440 twips an inch).
    QRect toPixels(double dpiX, double dpiY) const;
};

// The placed controls by name ("Frm_Sub(1)", "cmm_C7(7)"), the widths of the
// three status-bar panels, whether the chart panel is shown and the width the
// main tabs' captions need.
struct MainGeometry {
    QHash<QString, TwipRect> rects;
    std::array<float, 3> panelWidth{};  // panels 1, 2 and 3
    bool tuobiaoVisible = true;
    float topTabsNeed = 0;

    TwipRect &operator[](const QString &name) { return rects[name]; }
    TwipRect rect(const QString &name) const { return rects.value(name); }
};

struct WindowSize {
    float outerWidth = 0;  // the window with its frame
    float clientWidth = 0;
    float clientHeight = 0;
};

class MainLayout {
public:
    // Runs at the moment a page element's size changes inside a pass:
    // "Pic_addHistory" and "pic_Tuobiao", whose own handlers lay out their
    // contents.
    using ResizeHook = std::function<void(const QString &name)>;

    MainLayout(MainGeometry &geometry, std::function<int()> selectedConditionTab, ResizeHook hook = {});

    // The designed geometry of every control the layout places.
    static MainGeometry designed();
    // Rounds to whole twips, halves to the even neighbour.
    static float whole(float x);

    static constexpr float kDesignedClientWidth = 12720;
    static constexpr float kDesignedClientHeight = 8265;
    static constexpr float kTopStripHeight = 660;
    static constexpr float kStatusBarHeight = 375;

    // The window changed size: the docked regions follow it (running the
    // handlers of those whose size changed), then Form_Resize.
    void windowResized(const WindowSize &size);
    void Form_Resize();
    void Pic_mainTop_Resize();
    void Pic_Main_Resize();

private:
    float left(const QString &n) const { return m_g.rect(n).left; }
    float top(const QString &n) const { return m_g.rect(n).top; }
    float width(const QString &n) const { return m_g.rect(n).width; }
    float height(const QString &n) const { return m_g.rect(n).height; }
    void setLeft(const QString &n, float v) { m_g[n].left = v; }
    void setTop(const QString &n, float v) { m_g[n].top = v; }
    // A negative size is refused and the control keeps its size.
    void setWidth(const QString &n, float v);
    void setHeight(const QString &n, float v);
    void sizeChanged(const QString &n, bool widthChanged);
    void centreOn(const QString &n, const QString &on, bool topFirst);

    void layoutHistoryPage(float W, float H);
    void layoutConditionPages(float W, float H);
    void layoutPositionalPage();
    void layoutBetsPage(float W, float H);
    void layoutOtherPages(float W, float H);

    MainGeometry &m_g;
    std::function<int()> m_selectedConditionTab;
    ResizeHook m_hook;
    WindowSize m_size;
};
