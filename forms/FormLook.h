// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QPushButton;
class QWidget;

// The designed look the three windows share: the Windows-era colours, the
// fonts with metric-compatible fallbacks, the sunken panels and the buttons
// with glyphs.
namespace FormLook {

inline const QColor Maroon{0x80, 0x00, 0x00};
inline const QColor Yellow{0xFF, 0xFF, 0x00};
inline const QColor Lime{0x00, 0xFF, 0x00};

// family is the designed one; Liberation Sans takes its place where it is
// missing, keeping the widths the layout was drawn for.
QFont designFont(const QString &family, int pixelHeight, bool bold);

void setBackground(QWidget *widget, const QColor &colour);
void setTextColour(QWidget *widget, const QColor &colour);
// An edit field's ground and its text, always together: a ground alone would
// take the colour scheme's text, white on a light field in a dark scheme.
void setFieldColours(QWidget *widget, const QColor &ground, const QColor &text);

// A panel with lowered inner and outer bevels.
QFrame *makePanel(QWidget *parent, const QColor &colour);

// The resource path of a glyph by its name ("ok", "bell", "godzinarz").
QString glyphPath(const char *name);

QPushButton *makeGlyphButton(QWidget *parent, const QString &caption, const QString &glyph,
                             const QRect &geometry);
// The same with the glyph margin pixels from the left edge and the caption
// spacing pixels after it.
QPushButton *makeGlyphButton(QWidget *parent, const QString &caption, const QString &glyph,
                             const QRect &geometry, int margin, int spacing);

// What screen readers are told a widget of this one's class is, where Qt's
// guess from the class would mislead them.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

// The whole virtual desktop, all screens together.
QRect desktopRect();

// Puts the window's outer right edge on the desktop's right edge at the given
// top, and again once the window manager's frame, known only after mapping,
// has its width. Wherever it lands, the window is kept inside the free area
// of the screen there, shrunk if it is larger.
void placeAtRightEdge(QWidget *window, int top);

// Leaves the window where the system put it unless it reaches outside the
// free area of its screen; then it is shrunk and moved inside.
void keepInsideItsScreen(QWidget *window);

} // namespace FormLook
