// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Widgets program can be: one empty window shown. Its start-up
// time and memory are the floor the benchmarks hold Godzinarz to. With the
// argument "text" the window shows one line of text, which loads fonts: the
// difference is what drawing any text costs at start.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool withText = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("text");
    QLabel textWindow(QStringLiteral("Qt"));
    QWidget emptyWindow;
    QWidget &window = withText ? textWindow : emptyWindow;
    window.setWindowTitle(QStringLiteral("smallest_widgets"));
    window.show();
    return app.exec();
}
