#pragma once
// The main window: its life from creation (the archive is unpacked) through
// the start-up sequence to the confirmed exit (the archive is packed back).

#include "store/AppState.h"
#include "store/WorkingDatabase.h"

#include <QMainWindow>

class QTabWidget;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Creation: unpacks the data archive into the temporary folder.
    explicit MainWindow(const AppPaths &paths, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppState &state() { return m_state; }

    // The start-up sequence. False when the program must end now (without
    // the exit path).
    bool Form_Load();
    // The exit path. Returns false when the user chose to stay. With ask false
    // (the session is ending) the question is skipped.
    bool Form_Unload(bool ask = true);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Initialize();
    // The start-up failure path: message, the web address, end.
    void startupFailed(const QString &error);
    void buildFrame();

    AppState m_state;
    WorkingDatabase m_db;
    QTabWidget *m_topTabs = nullptr;
    bool m_unloaded = false;
};
