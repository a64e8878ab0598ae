// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/FormLook.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QHash>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>
#include <functional>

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

void setFieldColours(QWidget *widget, const QColor &ground, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ground);
    palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
}

QFrame *makePanel(QWidget *parent, const QColor &colour)
{
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    setBackground(panel, colour);
    // Qt calls a plain frame a border, which screen readers hear as one more
    // window without a name.
    setAccessibleRole(panel, QAccessible::Pane);
    return panel;
}

QString glyphPath(const char *name)
{
    return QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(name));
}

namespace {

// A button whose glyph sits a set margin from its left edge and its caption
// a set spacing after the glyph, instead of both centred together.
class MarginGlyphButton : public QPushButton
{
public:
    MarginGlyphButton(const QIcon &glyph, const QString &caption, QWidget *parent, int margin, int spacing)
        : QPushButton(glyph, caption, parent)
        , FMargin(margin)
        , FSpacing(spacing)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);

        const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        const QSize glyphSize = iconSize();
        const QRect glyphRect(QPoint(FMargin, content.center().y() - glyphSize.height() / 2), glyphSize);
        painter.drawPixmap(glyphRect, icon().pixmap(glyphSize, devicePixelRatio(),
                                                     isEnabled() ? QIcon::Normal : QIcon::Disabled));
        QRect textRect = content;
        textRect.setLeft(glyphRect.right() + 1 + FSpacing);
        painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                             isEnabled(), caption, QPalette::ButtonText);
    }

private:
    int FMargin;
    int FSpacing;
};

QPushButton *setUpGlyphButton(QPushButton *button, const QRect &geometry)
{
    button->setGeometry(geometry);
    button->setIconSize(QSize(16, 16));
    // Enter clicks the button that has the focus, as Space does.
    button->setAutoDefault(true);
    return button;
}

} // namespace

QPushButton *makeGlyphButton(QWidget *parent, const QString &caption, const QString &glyph,
                             const QRect &geometry)
{
    return setUpGlyphButton(new QPushButton(QIcon(glyph), caption, parent), geometry);
}

QPushButton *makeGlyphButton(QWidget *parent, const QString &caption, const QString &glyph,
                             const QRect &geometry, int margin, int spacing)
{
    return setUpGlyphButton(new MarginGlyphButton(QIcon(glyph), caption, parent, margin, spacing), geometry);
}

namespace {

QHash<QString, QAccessible::Role> &accessibleRoles()
{
    static QHash<QString, QAccessible::Role> roles;
    return roles;
}

QAccessibleInterface *accessibleInRole(const QString &className, QObject *object)
{
    const auto role = accessibleRoles().constFind(className);
    if (role == accessibleRoles().constEnd() || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), *role);
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    if (accessibleRoles().isEmpty())
        QAccessible::installFactory(accessibleInRole);
    accessibleRoles().insert(QString::fromLatin1(widget->metaObject()->className()), role);
}

QRect desktopRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

} // namespace FormLook

namespace FormLook {

namespace {

// Where a window's frame belongs, worked out again each time its frame may
// have changed; working it out may shrink the window to fit.
using Spot = std::function<QPoint(QWidget *)>;

// The part of the screen under point that panels and docks leave free; the
// primary screen's where no screen is under it.
QRect availableAreaAt(const QPoint &point)
{
    const QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A window whose frame is larger than the area loses the difference, below
// its designed minimum if need be: on a small screen the controls are better
// cut short than out of reach.
void shrinkInto(QWidget *window, const QRect &area)
{
    const QSize decorations = window->frameGeometry().size() - window->size();
    const QSize room = area.size() - decorations;
    if (window->width() <= room.width() && window->height() <= room.height())
        return;
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    window->resize(window->size().boundedTo(room));
}

// The nearest top-left corner that keeps a frame inside the area, its
// top-left corner first where it cannot fit.
QPoint keptInside(const QRect &frame, const QRect &area)
{
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

QPoint rightEdgeSpot(QWidget *window, int top)
{
    const int desktopWidth = desktopRect().width();
    const QRect area = availableAreaAt(QPoint(desktopWidth - 1, top));
    shrinkInto(window, area);
    const QSize frame = window->frameGeometry().size();
    return keptInside(QRect(QPoint(desktopWidth - frame.width(), top), frame), area);
}

QPoint insideItsScreenSpot(QWidget *window)
{
    const QRect area = availableAreaAt(window->frameGeometry().center());
    shrinkInto(window, area);
    return keptInside(window->frameGeometry(), area);
}

void moveToSpot(QWidget *window, const Spot &spot)
{
    if (window->isMinimized())
        return;
    const QPoint target = spot(window);
    if (window->frameGeometry().topLeft() != target)
        window->move(target);
}

// Watches a freshly shown window for its first second: once the window
// manager's frame is there, and whenever the manager's own placement moves
// the window away, it goes back to its spot.
class FramePlacement : public QObject
{
public:
    FramePlacement(QWidget *window, Spot spot)
        : QObject(window)
        , FWindow(window)
        , FSpot(std::move(spot))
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
        if (FWindow->frameGeometry().size() != FWindow->geometry().size())
            moveToSpot(FWindow, FSpot);
        return false;
    }

private:
    QWidget *FWindow;
    Spot FSpot;
};

void place(QWidget *window, const Spot &spot)
{
    moveToSpot(window, spot);
    if (window->isVisible())
        new FramePlacement(window, spot);
}

} // namespace

void placeAtRightEdge(QWidget *window, int top)
{
    place(window, [top](QWidget *w) { return rightEdgeSpot(w, top); });
}

void keepInsideItsScreen(QWidget *window)
{
    place(window, insideItsScreenSpot);
}

} // namespace FormLook
