// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Widgets program can be: one window with one label. Its
// start-up time and memory are the floor the benchmarks hold Godzinarz to.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Qt"));
    window.setWindowTitle(QStringLiteral("smallest_widgets"));
    window.show();
    return app.exec();
}
