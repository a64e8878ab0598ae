#include "FormLook.h"

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace FormLook {

QFont designFont(const QString &family, int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setFieldColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

QFrame *makePanel(QWidget *parent, const QColor &colour)
{
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    setBackground(panel, colour);
    return panel;
}

QPushButton *makeGlyphButton(QWidget *parent, const QString &caption, const QString &glyph,
                             const QRect &geometry)
{
    auto *button = new QPushButton(QIcon(glyph), caption, parent);
    button->setGeometry(geometry);
    button->setIconSize(QSize(16, 16));
    // Enter clicks the button that has the focus, as Space does.
    button->setAutoDefault(true);
    return button;
}

QRect desktopRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

} // namespace FormLook

namespace FormLook {

namespace {

void moveToRightEdge(QWidget *window, int top)
{
    if (!window->isMinimized())
        window->move(desktopRect().width() - window->frameGeometry().width(), top);
}

// Watches a freshly shown window for its first second: once the window
// manager's frame is there, and whenever the manager's own placement moves
// the window away, it goes back to the right edge.
class FramePlacement : public QObject
{
public:
    FramePlacement(QWidget *window, int top)
        : QObject(window)
        , FWindow(window)
        , FTop(top)
    {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Expose)
            return false;
        const QRect frame = FWindow->frameGeometry();
        if (frame.size() != FWindow->geometry().size()
            && (frame.right() + 1 != desktopRect().width() || frame.top() != FTop))
            moveToRightEdge(FWindow, FTop);
        return false;
    }

private:
    QWidget *FWindow;
    int FTop;
};

} // namespace

void placeAtRightEdge(QWidget *window, int top)
{
    moveToRightEdge(window, top);
    if (window->isVisible())
        new FramePlacement(window, top);
}

} // namespace FormLook
