// The draw import's file dialog as the program shows it, in a process of its
// own: the program's locale and translations set up by its own start, then
// the dialog opened over the current folder. Once the folder's entries are
// listed it prints what the dialog shows and saves a picture, then cancels.
//   file_dialog_driver <folder> <entries> <picture>
// prints "lc_all: <LC_ALL as the process hands it on, or unset>",
// "header: <columns>" and one "row: <name>|<size>|<type>|<date>" a entry.
#include "shell/AppMain.h"
#include "store/TextHelpers.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The dialog's rows once all entries are listed with their details; empty
// until then.
QStringList rowsOf(QTreeView *view, int entries)
{
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    if (model->rowCount(root) < entries)
        return {};
    QStringList rows;
    for (int r = 0; r < model->rowCount(root); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << model->index(r, c, root).data().toString();
        if (cells[3].isEmpty() || cells[2].isEmpty())
            return {};
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv);
    const QStringList args = QApplication::arguments();
    QDir::setCurrent(args.value(1));
    const int entries = args.value(2).toInt();
    const QString picture = args.value(3);
    say(QStringLiteral("lc_all: ") +
        (qEnvironmentVariableIsSet("LC_ALL") ? qEnvironmentVariable("LC_ALL") : QStringLiteral("unset")));

    // The folder is listed in the background; the deadline only ends a
    // listing that never comes.
    const QDeadlineTimer deadline(180000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        const QStringList rows = view ? rowsOf(view, entries) : QStringList();
        if (rows.isEmpty() && !deadline.hasExpired())
            return;
        poll.stop();
        QStringList header;
        for (int c = 0; c < 4 && view; ++c)
            header << view->model()->headerData(c, Qt::Horizontal).toString();
        say(QStringLiteral("header: ") + header.join(QLatin1Char('|')));
        for (const QString &row : rows)
            say(QStringLiteral("row: ") + row);
        dialog->grab().save(picture);
        dialog->reject();
    });
    poll.start(50);
    // As the history page's "导入数据" asks for the file.
    const QString chosen = showFileDialog(QStringLiteral("open"), QStringLiteral("导入历史开奖数据"), QStringLiteral("txt"),
                                          QStringLiteral("文本文件"), QString());
    say(QStringLiteral("chosen: ") + chosen);
    return 0;
}
